// Batch runs from the main window on real pictures, as a user starts them.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHash>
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

#include "batch/job_file.h"
#include "batch/output_folders.h"
#include "box_answerer.h"
#include "job/job_panel_rules.h"
#include "job/preview_panel.h"
#include "list/list_panel.h"
#include "offline_hosted_space.h"
#include "platform/settings_store.h"
#include "read_only_folders.h"
#include "shell/main_window.h"
#include "shell/run_rules.h"
#include "window_fixture.h"

using namespace zamo;

namespace {

// Read-only folders stay read-only for the run.
const bool kPermissionsBind = test::GiveUpWritingReadOnlyFolders();

}  // namespace

class RunTest : public QObject, public WindowFixture {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> Window(bool saveErrors = false) {
        auto window = WindowFixture::Window({}, [=](SettingsStore& s) { s.writeFlag("bSaveErr", saveErrors); });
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
    // Runs zamo-batch over `inputs` with `job` saved as a job file, into
    // dir_/<name>; empty when it could not run or did not succeed.
    QString RunHeadless(const JobSettings& job, const QString& name, const QStringList& inputs) {
        const QString jobFile = dir_.filePath(name + ".ini");
        QFile file(jobFile);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(QByteArray::fromStdString(JobFileText(job)));
        file.close();
        const QString out = dir_.filePath(name);
        QProcess batch;
        batch.start(ZAMO_BATCH_PATH, QStringList{"--quiet", "--job", jobFile, "--out", out} + inputs);
        if (!batch.waitForFinished(60000) || batch.exitStatus() != QProcess::NormalExit || batch.exitCode() != 0)
            return {};
        return out;
    }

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

        w->findChild<QLineEdit*>("txtW")->setText("abc");
        // The tip line names the box and gives the range the refusal below gives.
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(), QString("【错误提示】宽度应为 1 到 16383 之间的数。"));
        w->findChild<QLineEdit*>("txtW")->deselect();
        w->StartRun();
        QCOMPARE(refused.takeFirst().at(0).value<StartRefusal>(), StartRefusal::InvalidWidth);
        QVERIFY(w->findChild<QLineEdit*>("txtW")->hasSelectedText());
        QVERIFY(!QDir(dir_.filePath(QString("out-%1").arg(round_))).exists());  // no picture touched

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
        QCOMPARE(ok.texts, (QStringList{"没有添加要处理的图片！", "图片尺寸不能为0！",
                                        "图片尺寸无效！宽度应为 1 到 16383 之间的数。", "请设置图片输出文件夹！",
                                        "严禁上传淫秽、暴力、反动等国家禁止或有违道德图片！\r\n\r\n"
                                        "请自觉遵守法律法规和道德规范，共创良好网络环境。",
                                        "网络参数还没设置或设置错误！"}));
        QVERIFY(!w->run().running());
        // Each refusal opens what mends it: the picture chooser, the width box,
        // the output-folder chooser, the upload settings.
        QCOMPARE(ok.dialogs, (QStringList{"frmDlg", "frmDlg", "frmFtp"}));
    }

    // Boxes the preset lets the user type into must hold a size; exactly "0"
    // in the custom size has its own message, and comes first.
    void sizeTextsTheStartRefuses() {
        struct Case {
            int sizeMode;
            const char *width, *height;
            StartRefusal expected;
        };
        const Case cases[] = {
            {7, "abc", "300", StartRefusal::InvalidWidth},
            {7, "300", "", StartRefusal::InvalidHeight},
            {7, "99999", "300", StartRefusal::InvalidWidth},
            {7, "300", "0.5", StartRefusal::InvalidHeight},  // no picture is under a pixel high
            {7, "0", "abc", StartRefusal::ZeroSize},
            {7, " 300 ", "2e2", StartRefusal::None},
            {0, "abc", "0", StartRefusal::InvalidWidth},  // "限制宽度": the width box is open
            {0, "0", "0", StartRefusal::InvalidWidth},
            {0, "640", "abc", StartRefusal::None},  // its height box is not
            {1, "abc", "abc", StartRefusal::None},  // a fixed preset writes its own sizes
        };
        for (const Case& c : cases) {
            StartState state;
            state.pictures = 1;
            state.sizeMode = c.sizeMode;
            state.widthText = c.width;
            state.heightText = c.height;
            state.widthEditable = SizePresetFor(c.sizeMode)->widthEnabled;
            state.heightEditable = SizePresetFor(c.sizeMode)->heightEnabled;
            state.outputFolder = "out";
            QCOMPARE(CheckRunStart(state), c.expected);
        }
    }

    void closingMessageSaysWhatWasSaved() {
        struct Case {
            RunEnd end;
            const char* text;
        };
        const Case cases[] = {
            {{false, false, 3, 3, false}, "【提示】处理完毕！图片已保存到输出文件夹。"},
            {{true, false, 3, 3, false}, "【提示】处理完毕！图片已保存到输出文件夹并上传到网络。"},
            {{false, true, 3, 2, false},
             "【提示】处理完毕！图片已保存到输出文件夹。共保存2张图片(列表中共3张)。请注意,"
             "在图片处理或上传过程中发生错误。"},
            {{false, false, 20, 5, true}, "【提示】处理完毕！图片已保存到输出文件夹。共保存5张图片(列表中共20张)。"},
            {{false, false, 3, 0, false}, "【错误提示】处理完毕,但没有图片被保存到输出文件夹。"},
            {{true, true, 3, 0, true},
             "【错误提示】处理完毕,但没有图片被保存到输出文件夹。请注意,在图片处理或上传过程中发生错误。"},
            // Several targets: counted in files, a picture short of one target is no longer "all saved".
            {{false, false, 6, 4, false, 12, 10},
             "【提示】处理完毕！图片已保存到输出文件夹。共保存10个文件(列表中共6张图片,应保存12个文件)。"},
            {{false, false, 6, 6, false, 12, 12}, "【提示】处理完毕！图片已保存到输出文件夹。"},
            {{false, false, 6, 0, false, 12, 6},
             "【提示】处理完毕！图片已保存到输出文件夹。共保存6个文件(列表中共6张图片,应保存12个文件)。"},
            {{false, false, 6, 0, false, 12, 0}, "【错误提示】处理完毕,但没有图片被保存到输出文件夹。"},
            {{false, false, 3, 3, false, 3, 3}, "【提示】处理完毕！图片已保存到输出文件夹。"},
        };
        for (const Case& c : cases) QCOMPARE(ClosingMessage(c.end), QString(c.text));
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

    // After a run the output folder opens on the desktop; where nothing can
    // open it (no xdg-open on the PATH), the run's closing line says so too.
    void anOutputFolderThatCannotBeOpenedIsReported() {
        QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        auto w = WindowFixture::Window({}, [](SettingsStore& s) { s.writeFlag("bAutoODir", true); });
        w->SetOutputFolder(dir_.filePath("opened"));
        AddAll(*w, {Picture("opened.png", 32, 32)});
        qputenv("PATH", noPrograms.path().toUtf8());
        w->StartRun();
        Finish(*w);
        QTRY_COMPARE(
            w->findChild<QLabel*>("lInfo")->text(),
            QString("【提示】处理完毕！图片已保存到输出文件夹。无法打开输出文件夹:桌面没有可以打开文件夹的程序。"));
        qputenv("PATH", path);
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
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(),
                 QString("【提示】处理完毕！图片已保存到输出文件夹。共保存%1张图片(列表中共20张)。").arg(out.size()));
    }

    // The start tries a real write: a folder that takes no file is refused
    // before any picture is touched, and the output-folder chooser opens.
    void readOnlyOutputFolderIsRefusedBeforeTheRun() {
        auto w = Window();
        const QString out = dir_.filePath("read-only");
        QVERIFY(QDir().mkpath(out));
        QVERIFY(QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        struct Restore {
            QString folder;
            ~Restore() { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
        } restore{out};
        QVERIFY2(kPermissionsBind && !FolderIsWritable(out.toStdString()), "the test cannot make a read-only folder");
        for (const QString& folder : {out, out + "/not/yet/made"}) {
            w->SetOutputFolder(folder);
            AddAll(*w, {Picture("r1.png", 64, 64), Picture("r2.png", 64, 64)});
            QSignalSpy refused(w.get(), &MainWindow::startRefused);
            BoxAnswerer ok(QMessageBox::Ok);
            w->StartRun();
            QCOMPARE(refused.size(), 1);
            QCOMPARE(refused[0][0].value<StartRefusal>(), StartRefusal::UnwritableOutputFolder);
            QVERIFY(!w->run().running());
            QCOMPARE(ok.texts, QStringList{"无法写入输出文件夹:" + folder +
                                           "\r\n文件夹已满或没有写入权限,请重新设置输出文件夹。"});
            QCOMPARE(ok.dialogs, QStringList{"frmDlg"});
        }
        QVERIFY(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // After a run the preview shows the list's selection again, not the last
    // picture the run finished.
    void thePreviewShowsTheSelectionAgainAfterARun() {
        auto w = Window();
        const QString green = dir_.filePath("sel-green.png");
        test::Solid(200, 150, test::kGreen).write_to_file(green.toStdString().c_str());
        QStringList list{green};
        for (int i = 0; i < 6; ++i) {
            list << dir_.filePath(QString("sel-blue%1.png").arg(i));
            test::Solid(200, 150, test::kBlue).write_to_file(list.back().toStdString().c_str());
        }
        AddAll(*w, list);
        while (w->listPanel().SelectRelative(-1)) {
        }
        QCOMPARE(w->listPanel().selectedPicture(), green);
        QVERIFY(QTest::qWaitFor(
            [&] { return !w->preview().picture().isNull() && w->preview().picture().pixelColor(10, 10).green() > 200; },
            20000));
        QSignalSpy pictures(&w->run(), &BackgroundRun::pictureFinished);
        w->StartRun();
        Finish(*w);
        QCOMPARE(pictures.size(), 7);
        const QLabel* image = w->preview().image();
        QVERIFY(image->isVisible());
        const QImage onScreen = image->pixmap().toImage();
        const QColor centre = onScreen.pixelColor(onScreen.width() / 2, onScreen.height() / 2);
        QVERIFY2(centre.green() > 200 && centre.blue() < 60,
                 qPrintable(QString("preview centre is %1").arg(centre.name())));
    }

    // The same folder gives the same picture-to-name mapping in the window
    // ("添加文件夹") and in zamo-batch: both take its pictures by name,
    // without regard to case.
    void aFolderNamesItsPicturesAlikeInTheWindowAndZamoBatch() {
        auto w = Window();
        const QString folder = dir_.filePath("mixed");
        QVERIFY(QDir().mkpath(folder));
        // Created neither in name order nor as the file system lists them; each
        // picture has its own width, which its output keeps.
        const QStringList created = {"d.png", "B.jpg", "a.PNG", "c.JPG", "E.gif", "b2.png"};
        test::WriteText((folder + "/notes.txt").toStdString(), "not a picture");
        QHash<QString, int> widths;
        for (int i = 0; i < created.size(); ++i) {
            const QString path = folder + "/" + created[i];
            widths[created[i]] = 40 + 8 * i;
            test::Solid(widths[created[i]], 30, test::kGreen).write_to_file(path.toStdString().c_str());
        }
        const QStringList byName = {"a.PNG", "B.jpg", "b2.png", "c.JPG", "d.png", "E.gif"};
        w->findChild<QComboBox*>("cmbSize")->setCurrentIndex(6);  // "图片原始尺寸"
        w->findChild<QCheckBox*>("chkRM")->setChecked(true);
        w->findChild<QComboBox*>("cmbEncode")->setCurrentText("PNG");
        w->listPanel().AddFolder(folder);
        QStringList expected;
        for (const QString& name : byName) expected << folder + "/" + name;
        QCOMPARE(w->listPanel().pictures().entries(), expected);
        w->StartRun();
        Finish(*w);

        const QString out = dir_.filePath(QString("out-%1").arg(round_));
        const QString headless = RunHeadless(w->CurrentJob(), "folder-headless", {folder});
        QVERIFY(!headless.isEmpty());

        const QStringList names = QDir(out).entryList(QDir::Files);
        QCOMPARE(names.size(), byName.size());
        QCOMPARE(QDir(headless).entryList(QDir::Files), names);
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY2(names[i].startsWith(QString("Zamo_%1.").arg(i, 4, 10, QChar('0'))), qPrintable(names[i]));
            for (const QString& side : {out, headless}) {
                const auto img = vips::VImage::new_from_file((side + "/" + names[i]).toStdString().c_str());
                QVERIFY2(img.width() == widths[byName[i]], qPrintable(side + "/" + names[i] + " is not " + byName[i]));
            }
        }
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
        // The selected broken picture's preview fails with a tip of its own:
        // it must come before the run's closing line, not after it.
        QSignalSpy shown(&w->preview(), &PreviewPanel::pictureShown);
        AddAll(*w, {broken});
        QVERIFY(shown.wait(20000));
        BoxAnswerer yes(QMessageBox::Yes);
        w->StartRun();
        Finish(*w);
        QCOMPARE(yes.texts.size(), 1);
        QVERIFY2(yes.texts[0].startsWith("无法写入 " + out + "/ErrorLog.txt: "), qPrintable(yes.texts[0]));
        QVERIFY(w->findChild<QLabel*>("lInfo")->text().endsWith("请注意,在图片处理或上传过程中发生错误。"));
    }

    // A folder that stops taking files during the run (full, unmounted,
    // made read-only): the run stops there with one message.
    void aFolderLostDuringTheRunEndsItWithOneMessage() {
        auto w = Window();
        const QString out = dir_.filePath(QString("out-%1").arg(round_));
        QVERIFY(QDir().mkpath(out));
        struct Restore {
            QString folder;
            ~Restore() { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
        } restore{out};
        QStringList list;
        for (int i = 0; i < 30; ++i) list << Picture(QString("u%1.png").arg(i), 1200, 900);
        AddAll(*w, list);
        QSignalSpy pictures(&w->run(), &BackgroundRun::pictureFinished);
        QObject::connect(&w->run(), &BackgroundRun::pictureFinished, w.get(), [&](int, int done) {
            if (done == 1) QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner);
        });
        BoxAnswerer ok(QMessageBox::Ok);
        w->StartRun();
        Finish(*w);
        QVERIFY2(kPermissionsBind && !FolderIsWritable(out.toStdString()), "the test cannot make a read-only folder");
        QCOMPARE(ok.texts.size(), 1);
        QVERIFY2(ok.texts[0].startsWith("无法写入输出文件夹:" + out), qPrintable(ok.texts[0]));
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
        const QString headless = RunHeadless(w->CurrentJob(), "headless", list);
        QVERIFY(!headless.isEmpty());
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
