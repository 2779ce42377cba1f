// Opening folders, files and pages through the desktop's opener, a real
// child process: here a stand-in xdg-open first on the PATH, which records
// what it was given and answers as told.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

#include "platform/desktop_open.h"
#include "stand_in_opener.h"

using namespace zamo;

class DesktopOpenTest : public QObject {
    Q_OBJECT
private:
    // Scratch directory holding the folder and text-file targets.
    QTemporaryDir dir_;

    // Runs an open call and spins the event loop until its callback fires or 10 seconds pass. The
    // answer comes back through the callback, not as a return value.
    static std::optional<OpenResult> Wait(const std::function<void(OpenDone)>& open) {
        std::optional<OpenResult> result;
        open([&](OpenResult r) { result = r; });
        QTest::qWaitFor([&] { return result.has_value(); }, 10000);
        return result;  // empty when no answer came
    }

private Q_SLOTS:
    void answersAsTheOpenerDid_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        QTest::newRow("opened") << 0 << int(OpenResult::Opened);
        // A nonzero exit from the opener is reported the same as having no opener.
        QTest::newRow("the opener fails") << 3 << int(OpenResult::NoOpener);
        QTest::newRow("no opener") << -1 << int(OpenResult::NoOpener);
    }
    void answersAsTheOpenerDid() {
        QFETCH(int, code);
        QFETCH(int, expected);
        StandInOpener opener(code);
        // A space in the folder name and a query in the page address must reach the opener as a
        // single argument each.
        const QString folder = dir_.filePath("out folder");
        QDir().mkpath(folder);
        const QString text = dir_.filePath("ReadMe.txt");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString page = "https://example.invalid/a?b=1";
        const std::pair<QString, std::function<void(OpenDone)>> targets[] = {
            {folder, [&](OpenDone done) { OpenFolder(folder, this, done); }},
            {text, [&](OpenDone done) { OpenTextFile(text, this, done); }},
            {page, [&](OpenDone done) { OpenWebPage(page, this, done); }},
        };
        for (const auto& [target, open] : targets) {
            // Cleared per target so each check sees only the argument from its own call.
            opener.clear();
            QCOMPARE(Wait(open), std::optional(OpenResult(expected)));
            QCOMPARE(opener.opened(), code >= 0 ? QStringList{target} : QStringList{});
        }
    }

    // What is not there is never handed to the opener.
    void missingTargets() {
        // A missing path is reported as Missing without ever reaching the opener.
        StandInOpener opener;
        QCOMPARE(Wait([&](OpenDone d) { OpenFolder(dir_.filePath("no such folder"), this, d); }),
                 std::optional(OpenResult::Missing));
        QCOMPARE(Wait([&](OpenDone d) { OpenTextFile(dir_.filePath("no such file.txt"), this, d); }),
                 std::optional(OpenResult::Missing));
        QCOMPARE(opener.opened(), QStringList{});
    }
};

QTEST_MAIN(DesktopOpenTest)
#include "desktop_open_test.moc"
