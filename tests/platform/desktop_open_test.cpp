// Opening folders, files and pages through the desktop's opener, a real
// child process: here a stand-in xdg-open that the test writes, found on the
// PATH the test sets, which records what it was given and answers as told.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/desktop_open.h"

using namespace zamo;

class DesktopOpenTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QByteArray path_;

    // An xdg-open on the PATH that writes its argument to `given` and exits
    // with `code`; `code` < 0: no xdg-open on the PATH at all.
    void UseOpener(int code) {
        const QString bin = dir_.filePath(QString("bin%1").arg(code));
        QDir().mkpath(bin);
        if (code >= 0) {
            QFile script(bin + "/xdg-open");
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(given()).arg(code).toUtf8());
            script.close();
            QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
        }
        qputenv("PATH", bin.toUtf8());
        QFile::remove(given());
    }
    QString given() const { return dir_.filePath("given.txt"); }
    QString Given() const {
        QFile f(given());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static std::optional<OpenResult> Wait(const std::function<void(OpenDone)>& open) {
        std::optional<OpenResult> result;
        open([&](OpenResult r) { result = r; });
        QTest::qWaitFor([&] { return result.has_value(); }, 10000);
        return result;  // empty when no answer came
    }

private Q_SLOTS:
    void initTestCase() { path_ = qgetenv("PATH"); }
    void cleanupTestCase() { qputenv("PATH", path_); }

    void answersAsTheOpenerDid_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        QTest::newRow("opened") << 0 << int(OpenResult::Opened);
        QTest::newRow("the opener fails") << 3 << int(OpenResult::NoOpener);
        QTest::newRow("no opener") << -1 << int(OpenResult::NoOpener);
    }
    void answersAsTheOpenerDid() {
        QFETCH(int, code);
        QFETCH(int, expected);
        UseOpener(code);
        const QString folder = dir_.filePath("out folder");
        QDir().mkpath(folder);
        const QString text = dir_.filePath("ReadMe.txt");
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const std::pair<QString, std::function<void(OpenDone)>> targets[] = {
            {folder, [&](OpenDone done) { OpenFolder(folder, this, done); }},
            {text, [&](OpenDone done) { OpenTextFile(text, this, done); }},
            {"https://example.invalid/a?b=1",
             [&](OpenDone done) { OpenWebPage("https://example.invalid/a?b=1", this, done); }},
        };
        for (const auto& [target, open] : targets) {
            QFile::remove(given());
            QCOMPARE(Wait(open), std::optional(OpenResult(expected)));
            QCOMPARE(Given(), code >= 0 ? target : QString());
        }
    }

    // What is not there is never handed to the opener.
    void missingTargets() {
        UseOpener(0);
        QCOMPARE(Wait([&](OpenDone d) { OpenFolder(dir_.filePath("no such folder"), this, d); }),
                 std::optional(OpenResult::Missing));
        QCOMPARE(Wait([&](OpenDone d) { OpenTextFile(dir_.filePath("no such file.txt"), this, d); }),
                 std::optional(OpenResult::Missing));
        QCOMPARE(Given(), QString());
    }
};

QTEST_MAIN(DesktopOpenTest)
#include "desktop_open_test.moc"
