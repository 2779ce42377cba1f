// The window and zamo-batch are two front ends of one run: the same job file
// and list give the same files, byte for byte, whichever of them starts it,
// also when zamo-batch makes the list in shares.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "batch/output_folders.h"
#include "box_answerer.h"
#include "list/list_panel.h"
#include "read_only_folders.h"
#include "window_fixture.h"

using namespace zamo;

namespace {

const bool kPermissionsBind = test::GiveUpWritingReadOnlyFolders();

// Name → bytes of every file in `folder`, hidden ones too.
QMap<QString, QByteArray> Contents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(folder + "/" + name);
        if (file.open(QIODevice::ReadOnly)) contents[name] = file.readAll();
    }
    return contents;
}

struct Batch {
    int exitCode = -1;
    QString output;
};

Batch RunBatch(const QStringList& args) {
    QProcess batch;
    batch.setProcessChannelMode(QProcess::MergedChannels);
    batch.start(ZAMO_BATCH_PATH, QStringList{"--quiet"} + args);
    if (!batch.waitForFinished(60000) || batch.exitStatus() != QProcess::NormalExit) return {};
    return {batch.exitCode(), QString::fromUtf8(batch.readAll())};
}

}  // namespace

class FrontEndsTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    // A window whose own error-log option is `logOption`, with `jobFile`
    // loaded and `list` in its list, writing into `out`.
    std::unique_ptr<MainWindow> Window(bool logOption, const QString& jobFile, const QStringList& list,
                                       const QString& out) {
        auto window = WindowFixture::Window({}, [=](SettingsStore& s) { s.writeFlag("bSaveErr", logOption); });
        if (window->LoadJobFile(jobFile)) return nullptr;
        window->SetOutputFolder(out);
        window->listPanel().AppendAll(list);
        return window;
    }
    static bool RunInWindow(MainWindow& w) {
        QSignalSpy done(&w, &MainWindow::runFinished);
        w.StartRun();
        return done.wait(60000);
    }
    QString JobFile(const QString& name, const QByteArray& keys) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write("[Job]\nsizeMode=7\nwidth=160\nheight=120\noutputFormat=PNG\nrename=1\ndigits=2\n" + keys);
        return path;
    }
    // Pictures of their own sizes and colours, and one that is none.
    QStringList List() {
        QStringList list;
        for (int i = 0; i < 5; ++i) {
            const QString path = dir_.filePath(QString("p%1.png").arg(i));
            test::Solid(200 + 17 * i, 150 - 9 * i, {40 * i, 255 - 40 * i, 90})
                .write_to_file(path.toStdString().c_str());
            list << path;
        }
        const QString broken = dir_.filePath("broken.jpg");
        QFile f(broken);
        if (f.open(QIODevice::WriteOnly)) f.write("not a picture");
        list.insert(2, broken);
        return list;
    }

private Q_SLOTS:
    // The job decides whether the log is kept, in both front ends; the
    // window's own option is only where a new job starts from.
    void sameFilesWhicheverFrontEndRunsTheJob_data() {
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<bool>("logOption");
        QTest::addColumn<bool>("logKept");
        QTest::newRow("job keeps a log, window option off") << QByteArray("saveErrorLog=1\n") << false << true;
        QTest::newRow("job keeps none, window option on") << QByteArray("saveErrorLog=0\n") << true << false;
    }
    void sameFilesWhicheverFrontEndRunsTheJob() {
        QFETCH(QByteArray, keys);
        QFETCH(bool, logOption);
        QFETCH(bool, logKept);
        const QString tag = QString::number(round_ + 1);
        const QString job = JobFile("job-" + tag + ".ini", keys);
        const QStringList list = List();
        const QString windowOut = dir_.filePath("window-" + tag);
        auto w = Window(logOption, job, list, windowOut);
        QVERIFY(w);
        BoxAnswerer no(QMessageBox::No);  // the offer to open the log
        QVERIFY(RunInWindow(*w));
        // One closing box either way: it offers the log when there is one, and
        // lists the broken picture with its reason in both cases.
        QCOMPARE(no.texts.size(), 1);
        QCOMPARE(no.texts[0].startsWith("在处理过程中发生错误,这些错误已经保存到"), logKept);
        QVERIFY2(no.details[0].startsWith(list[2] + "在显示图片时发生错误:"), qPrintable(no.details[0]));

        const QMap<QString, QByteArray> made = Contents(windowOut);
        QCOMPARE(made.contains("ErrorLog.txt"), logKept);
        QCOMPARE(made.size(), 5 + int(logKept));  // every picture but the broken one

        const QString whole = dir_.filePath("batch-" + tag);
        QCOMPARE(RunBatch(QStringList{"--job", job, "--out", whole} + list).exitCode, 1);  // one picture failed
        QVERIFY(Contents(whole) == made);

        // Two shares into one folder: the same pictures; the broken one's
        // share keeps the log under its own name.
        const QString shared = dir_.filePath("shares-" + tag);
        // The broken picture (position 2) is in share 0.
        QCOMPARE(RunBatch(QStringList{"--job", job, "--out", shared, "--shard", "0/2"} + list).exitCode, 1);
        QCOMPARE(RunBatch(QStringList{"--job", job, "--out", shared, "--shard", "1/2"} + list).exitCode, 0);
        QMap<QString, QByteArray> shares = Contents(shared);
        QCOMPARE(shares.take("ErrorLog.shard-0-of-2.txt"), made.value("ErrorLog.txt"));
        QMap<QString, QByteArray> pictures = made;
        pictures.remove("ErrorLog.txt");
        QVERIFY(shares == pictures);
    }

    // A folder that takes no file: both front ends write nothing and say so,
    // also where the job keeps a log.
    void anUnwritableFolderStopsBothFrontEndsAlike_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("folder under a file") << false;
    }
    void anUnwritableFolderStopsBothFrontEndsAlike() {
        QFETCH(bool, readOnly);
        const QString tag = QString::number(round_ + 1);
        QString out = dir_.filePath("locked-" + tag);
        if (readOnly) {
            QVERIFY(QDir().mkpath(out));
            QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner));
            QVERIFY2(kPermissionsBind && !FolderIsWritable(out.toStdString()),
                     "the test cannot make a read-only folder");
        } else {
            QFile blocker(out);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            out += "/out";
        }
        const QString job = JobFile("locked-" + tag + ".ini", "saveErrorLog=1\n");
        const QStringList list = List();
        auto w = Window(false, job, list, out);
        QVERIFY(w);
        // The window tries a write before the run and refuses to start,
        // opening the output-folder chooser.
        BoxAnswerer ok(QMessageBox::Ok);
        QSignalSpy refused(w.get(), &MainWindow::startRefused);
        w->StartRun();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused[0][0].value<StartRefusal>(), StartRefusal::UnwritableOutputFolder);
        QVERIFY(!w->run().running());
        QCOMPARE(ok.texts.size(), 1);
        QVERIFY2(ok.texts[0].startsWith("无法写入输出文件夹:" + out), qPrintable(ok.texts[0]));
        QCOMPARE(ok.dialogs, QStringList{"frmDlg"});

        const Batch batch = RunBatch(QStringList{"--job", job, "--out", out} + list);
        QCOMPARE(batch.exitCode, 1);
        QVERIFY2(batch.output.contains("无法写入输出文件夹 " + out), qPrintable(batch.output));
        QVERIFY(Contents(out).isEmpty());
        if (readOnly) QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_MAIN(FrontEndsTest)
#include "front_ends_test.moc"
