// Batch runs from the main window on real pictures, as a user starts them.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "box_answerer.h"
#include "list_panel.h"
#include "job_file.h"
#include "main_window.h"
#include "offline_hosted_space.h"
#include "run_rules.h"
#include "settings_store.h"

using namespace zamo;

class RunTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    int round_ = 0;

    std::unique_ptr<MainWindow> Window(bool saveErrors = false) {
        const QString store = dir_.filePath(QString("settings-%1.ini").arg(++round_));
        SettingsStore s(store);
        s.writeFlag("bAutoODir", false);  // no file manager from the tests
        s.writeFlag("bSaveErr", saveErrors);
        s.writeFlag("bNewVer", false);
        stores_.push_back(std::make_unique<SettingsStore>(store));
        UseOfflineHostedSpace(dir_.filePath("program"));
        auto window = std::make_unique<MainWindow>(*stores_.back(), dir_.filePath("program"));
        window->show();
        window->LoadStep({});
        window->SetOutputFolder(dir_.filePath(QString("out-%1").arg(round_)));
        return window;
    }
    // A file named like a picture that holds none.
    QString Broken() {
        const QString path = dir_.filePath("broken.jpg");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("not a picture");
        return path;
    }
    QString Picture(const QString& name, int w = 640, int h = 480) {
        const QString path = dir_.filePath(name);
        test::Solid(w, h, test::kGreen).write_to_file(path.toStdString().c_str());
        return path;
    }
    static void AddAll(MainWindow& w, const QStringList& paths) {
        w.listPanel().AppendAll(paths);
    }
    static void Finish(MainWindow& w) {
        QSignalSpy done(&w, &MainWindow::runFinished);
        QVERIFY(done.wait(60000));
    }
    std::vector<std::unique_ptr<SettingsStore>> stores_;

private Q_SLOTS:
    void startChecksInOrder() {
        auto w = Window();
        QSignalSpy refused(w.get(), &MainWindow::startRefused);
        BoxAnswerer ok(QMessageBox::Ok);
        w->StartRun();
        QCOMPARE(refused.takeFirst().at(0).value<StartRefusal>(), StartRefusal::EmptyList);

        AddAll(*w, {Picture("a.png")});
        w->findChild<QComboBox*>("cmbSize")->setCurrentIndex(7);
        w->findChild<QLineEdit*>("txtW")->setText("0");
        w->StartRun();
        QCOMPARE(refused.takeFirst().at(0).value<StartRefusal>(), StartRefusal::ZeroSize);
        QVERIFY(w->findChild<QLineEdit*>("txtW")->hasSelectedText());

        w->findChild<QLineEdit*>("txtW")->setText("300");
        w->findChild<QLineEdit*>("txtH")->setText("200");
        w->SetOutputFolder("");
        w->StartRun();
        QCOMPARE(refused.takeFirst().at(0).value<StartRefusal>(), StartRefusal::NoOutputFolder);

        w->SetOutputFolder(dir_.filePath("checks"));
        w->uploadSpace().setAccount(OwnServerAccount("ftp:///", "me", "secret", ""));  // typed as "ftp:///"
        w->findChild<QCheckBox*>("chkFtp")->setChecked(true);
        w->StartRun();
        QCOMPARE(refused.takeFirst().at(0).value<StartRefusal>(), StartRefusal::NoServer);
        QCOMPARE(ok.texts, (QStringList{"没有添加要处理的图片！", "图片尺寸不能为0！", "请设置图片输出文件夹！",
                                        "严禁上传淫秽、暴力、反动等国家禁止或有违道德图片！\r\n\r\n"
                                        "请自觉遵守法律法规和道德规范，共创良好网络环境。",
                                        "网络参数还没设置或设置错误！"}));
        QVERIFY(!w->run().running());
        // Each refusal opens what mends it: the picture chooser, the width box,
        // the output-folder chooser, the upload settings.
        QCOMPARE(ok.dialogs, (QStringList{"frmDlg", "frmDlg", "frmFtp"}));
    }

    void minimiseQuestionAbove100Pictures() {
        QVERIFY(!ShouldAskToMinimise(100, false));
        QVERIFY(ShouldAskToMinimise(101, false));
        QVERIFY(ShouldAskToMinimise(1, true));
        auto w = Window();
        QStringList many;
        const QString one = Picture("small.png", 8, 8);
        for (int i = 0; i < 101; ++i) many << one;
        AddAll(*w, many);
        BoxAnswerer no(QMessageBox::No);
        w->StartRun();
        Finish(*w);
        QCOMPARE(no.texts.size(), 1);
        QVERIFY(no.texts[0].startsWith("处理这些图片可能需要较长时间。"));
    }

    void stopFinishesThePicturesInProgress() {
        auto w = Window();
        QStringList list;
        for (int i = 0; i < 20; ++i) list << Picture(QString("s%1.png").arg(i, 2, 10, QChar('0')), 3000, 2000);
        AddAll(*w, list);
        QObject::connect(&w->run(), &BackgroundRun::pictureFinished, w.get(), [&](int, int done) {
            if (done == 2) w->StopRun();
        });
        w->StartRun();
        Finish(*w);
        const QStringList out = QDir(dir_.filePath(QString("out-%1").arg(round_))).entryList(QDir::Files);
        QVERIFY2(out.size() >= 2 && out.size() < 20, qPrintable(out.join(",")));
        for (const QString& name : out) {
            QVERIFY(!name.startsWith("."));  // no temporary left
            const auto img = vips::VImage::new_from_file(
                (dir_.filePath(QString("out-%1/").arg(round_)) + name).toStdString().c_str());
            QCOMPARE(img.width(), 500);
            QVERIFY(img.avg() > 0);  // decodes completely
        }
        QCOMPARE(w->findChild<QPushButton*>("cmdDone")->text(), QString("开始处理"));
        QVERIFY(w->findChild<QPushButton*>("cmdDone")->isEnabled());
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(), QString("【提示】处理完毕！图片已保存到输出文件夹。"));
    }

    void errorLogHoldsBothFailuresInListOrder() {
        auto w = Window(true);
        const QString broken = Broken();
        QVERIFY(QFile::exists(broken));
        const QString out = dir_.filePath(QString("out-%1").arg(round_));
        QDir().mkpath(out + "/blocked.JPG");  // a folder where the output should go
        AddAll(*w, {Picture("fine.png"), broken, Picture("blocked.png")});
        BoxAnswerer no(QMessageBox::No);
        w->StartRun();
        Finish(*w);
        QFile log(out + "/ErrorLog.txt");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        const QStringList lines = text.split("\r\n");
        QCOMPARE(lines.size(), 5);  // header, two lines, the empty line, and the end
        QCOMPARE(lines[0], QString("在本次操作过程中产生下列错误,敬请检查相关图片:"));
        QVERIFY(lines[1].startsWith(broken + "在显示图片时发生错误:"));
        QVERIFY(lines[2].startsWith(dir_.filePath("blocked.png") + "在保存时发生错误:"));
        QVERIFY(w->findChild<QLabel*>("lInfo")->text().endsWith("请注意,在图片处理或上传过程中发生错误。"));
        QCOMPARE(no.texts.size(), 1);

        // A clean run afterwards leaves the log alone and warns of nothing.
        const QDateTime before = QFileInfo(log).lastModified();
        w->listPanel().ClearAll();
        AddAll(*w, {Picture("fine.png")});
        w->StartRun();
        Finish(*w);
        QCOMPARE(QFileInfo(out + "/ErrorLog.txt").lastModified(), before);
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(), QString("【提示】处理完毕！图片已保存到输出文件夹。"));
    }

    // A folder where the log should go: the window says so rather than offering
    // a log that is not there.
    void anErrorLogThatCannotBeWrittenIsReported() {
        auto w = Window(true);
        const QString broken = Broken();
        QVERIFY(QFile::exists(broken));
        const QString out = dir_.filePath(QString("out-%1").arg(round_));
        QDir().mkpath(out + "/ErrorLog.txt");
        AddAll(*w, {broken});
        BoxAnswerer yes(QMessageBox::Yes);
        w->StartRun();
        Finish(*w);
        QCOMPARE(yes.texts.size(), 1);
        QVERIFY2(yes.texts[0].startsWith("无法写入 " + out + "/ErrorLog.txt: "), qPrintable(yes.texts[0]));
        QVERIFY(w->findChild<QLabel*>("lInfo")->text().endsWith("请注意,在图片处理或上传过程中发生错误。"));
    }

    void unwritableOutputFolderEndsWithOneMessage() {
        auto w = Window();
        QFile blocker(dir_.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w->SetOutputFolder(dir_.filePath("not-a-folder/out"));
        QStringList list;
        for (int i = 0; i < 30; ++i) list << Picture(QString("u%1.png").arg(i), 64, 64);
        AddAll(*w, list);
        QSignalSpy pictures(&w->run(), &BackgroundRun::pictureFinished);
        BoxAnswerer ok(QMessageBox::Ok);
        w->StartRun();
        Finish(*w);
        QCOMPARE(ok.texts.size(), 1);
        QVERIFY(ok.texts[0].startsWith("无法写入输出文件夹:"));
        QVERIFY2(pictures.size() < 30, "the run stops at the first picture it cannot save");
    }

    void bmpAndNamesMatchTheHeadlessRunner() {
        auto w = Window();
        w->findChild<QComboBox*>("cmbEncode")->setCurrentText("BMP");
        w->findChild<QCheckBox*>("chkRM")->setChecked(true);
        const QStringList list = {Picture("b1.png"), Picture("b2.gif", 300, 500), Picture("b3.jpg")};
        AddAll(*w, list);
        w->StartRun();
        Finish(*w);
        const QString out = dir_.filePath(QString("out-%1").arg(round_));
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"Zamo_0000.bmp", "Zamo_0001.bmp", "Zamo_0002.bmp"}));
        QFile bmp(out + "/Zamo_0001.bmp");
        QVERIFY(bmp.open(QIODevice::ReadOnly));
        const QByteArray head = bmp.read(54);
        QCOMPARE(head.left(2), QByteArray("BM"));
        QCOMPARE(int(head[28]), 24);

        // The same job from a job file through zamo-batch gives the same files.
        const QString jobFile = dir_.filePath("window-job.ini");
        QFile job(jobFile);
        QVERIFY(job.open(QIODevice::WriteOnly));
        job.write(QByteArray::fromStdString(JobFileText(w->CurrentJob())));
        job.close();
        const QString headless = dir_.filePath("headless");
        QProcess batch;
        batch.start(ZAMO_BATCH_PATH, QStringList{"--quiet", "--job", jobFile, "--out", headless} + list);
        QVERIFY(batch.waitForFinished(60000));
        QCOMPARE(batch.exitCode(), 0);
        QCOMPARE(QDir(headless).entryList(QDir::Files), QDir(out).entryList(QDir::Files));
        for (const QString& name : QDir(out).entryList(QDir::Files)) {
            QFile a(out + "/" + name), b(headless + "/" + name);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
        }
    }
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
