// Runs with uploading from the main window, against a real FTP server on
// 127.0.0.1: the upload switch, the full-space check, the uploads and the
// page of uploaded pictures.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include "box_answerer.h"
#include "ftp_server.h"
#include "list/list_panel.h"
#include "platform/settings_store.h"
#include "shell/main_window.h"
#include "space/space_manager.h"
#include "stand_in_opener.h"

using namespace zamo;

namespace {

// The text of the first message box that appears when the upload switch is turned on; tests
// compare the first recorded box text against it, so a change to the dialog's wording must be made
// here too.
const QString kWarning = QStringLiteral(
    "严禁上传淫秽、暴力、反动等国家禁止或有违道德图片！\r\n\r\n请自觉遵守法律法规和道德规范，共创良好网络环境。");

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to a
// real one and the failing comparison shows both sides.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Every slot opens its own window through Window(), which advances round_, so each test gets a
// fresh program folder, settings file and output folder while all tests share one scratch folder
// and one FTP server.
class UploadRunTest : public QObject {
    Q_OBJECT
private:
    // Stands in for the desktop: folders and pages the window opens end up here.
    std::unique_ptr<StandInOpener> opener_;
    // Holds the server root, every round's program folder, settings file and output folder, and
    // the generated pictures; it is removed when the test object is destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<test::FtpServer> server_;
    // Each window keeps a reference to its settings store, so the stores are owned here and
    // outlive the windows.
    std::vector<std::unique_ptr<SettingsStore>> stores_;
    // Out() and the program folder path both depend on this counter, so they name the most
    // recently opened window; after the second Window() call, Out() is out-2.
    int round_ = 0;

    QString ServerRoot() const { return dir_.filePath("server"); }
    QString Out() const { return dir_.filePath(QString("out-%1").arg(round_)); }

    // A window whose program folder names the test server, or `host`, as the hosted space.
    std::unique_ptr<MainWindow> Window(const QString& spaceUser, bool saveErrors = false, QString host = {}) {
        // An empty host means the shared test server; the hang test passes a silent server's host
        // instead.
        if (host.isEmpty()) host = QString::fromStdString(server_->host());
        ++round_;
        const QString program = dir_.filePath(QString("program-%1").arg(round_));
        QDir().mkpath(program + "/sys");
        QFile ini(program + "/sys/hosted.ini");
        if (!ini.open(QIODevice::WriteOnly)) return nullptr;
        // Unlike the file rewritten in aChangedHostedSpaceHoldsAtOnce, this one has no user or
        // password keys, so the window logs in with its own account, which initTestCase has
        // configured on the server.
        ini.write(QString("[Hosted]\nhost=%1\nhostedWebAddress=http://space.test/\nspaceUserName=%2\n")
                      .arg(host, spaceUser)
                      .toUtf8());
        ini.close();
        const QString store = dir_.filePath(QString("settings-%1.ini").arg(round_));
        SettingsStore s(store);
        // With these two flags on, the output folder and the page are handed to opener_ after a
        // run, which is what wholeRunUploadsAndWritesThePage counts.
        s.writeFlag("bAutoODir", true);  // recorded, not opened
        s.writeFlag("bAutoURL", true);
        s.writeFlag("bSaveErr", saveErrors);
        s.writeFlag("bNewVer", false);
        stores_.push_back(std::make_unique<SettingsStore>(store));
        auto window = std::make_unique<MainWindow>(*stores_.back(), program);
        window->show();
        // The start-up step runs first and the output folder is set afterwards, so this round's
        // folder replaces whatever start-up chose.
        window->LoadStep({});
        window->SetOutputFolder(Out());
        return window;
    }
    // Writes a 320x240 single-colour image into the scratch folder under `name`; a later call with
    // the same name overwrites it.
    QString Picture(const QString& name, test::Rgb colour = test::kGreen) {
        const QString path = dir_.filePath(name);
        test::Solid(320, 240, colour).write_to_file(path.toStdString().c_str());
        return path;
    }
    static void Add(MainWindow& w, const QStringList& paths) {
        w.listPanel().AppendAll(paths);
    }
    // Checks the upload switch and waits for the space to be measured.
    static void SwitchUploadOn(MainWindow& w) {
        // The spy exists before the box is checked, so a measurement that completes quickly is not
        // missed.
        QSignalSpy measured(&w.uploadSpace(), &UploadSpace::measured);
        w.findChild<QCheckBox*>("chkFtp")->setChecked(true);
        QVERIFY(measured.wait(30000));
    }
    static void Finish(MainWindow& w) {
        QSignalSpy done(&w, &MainWindow::runFinished);
        QVERIFY(done.wait(60000));
    }

private Q_SLOTS:
    void initTestCase() {
        // Created before any window, so every folder or page a window opens is recorded.
        opener_ = std::make_unique<StandInOpener>();
        QVERIFY(QDir().mkpath(ServerRoot()));
        // The server is rooted at ServerRoot() with two accounts; the "me"/"secret" one is what
        // the own-server tests type into the settings dialog.
        server_ = std::make_unique<test::FtpServer>(test::FtpServerOptions{
            ServerRoot().toStdString(), {{"orlyzqzfh", "q61829"}, {"me", "secret"}}, false, test::FtpStall::None});
        // A positive port shows the server is listening before any test depends on it.
        QVERIFY(server_->port() > 0);
    }

    void cleanupTestCase() { opener_.reset(); }

    void wholeRunUploadsAndWritesThePage() {
        auto w = Window("tester");
        Add(*w, {Picture("a.png", test::kRed), Picture("b.png", test::kBlue), Picture("c.png")});
        // Picture 1 gets no note, so its note line on the page is empty; note 0 holds markup,
        // which the page must carry through unchanged.
        w->listPanel().pictures().setNote(0, "<b>红色</b>");
        w->listPanel().pictures().setNote(2, "第三张");
        BoxAnswerer answer(QMessageBox::No);  // OK to the warning, no to minimising
        SwitchUploadOn(*w);
        QVERIFY(w->findChild<QCheckBox*>("chkFtp")->isChecked());
        // Clears any earlier openings so that only this run's count toward the two expected below.
        opener_->clear();
        w->StartRun();
        Finish(*w);
        // Both openers run at once: the log may take them in either order.
        auto openedSet = [this] {
            const QStringList opened = opener_->opened();
            return QSet<QString>(opened.begin(), opened.end());
        };
        QTRY_COMPARE(openedSet(), (QSet<QString>{Out(), Out() + "/PicURL.htm"}));
        // The set comparison alone would hide a duplicate opening, so the raw count is checked
        // too.
        QCOMPARE(opener_->opened().size(), 2);

        QCOMPARE(answer.texts.first(), kWarning);
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(),
                 QString("【提示】处理完毕！图片已保存到输出文件夹并上传到网络。"));
        // Hosted uploads land in wwwroot/User/<space user> under the server root.
        const QString remote = ServerRoot() + "/wwwroot/User/tester";
        const QStringList arrived = QDir(remote).entryList(QDir::Files, QDir::Name);
        QCOMPARE(arrived.size(), 3);
        // Twelve digits and an underscore make up 13 characters, so the 13th character must be the
        // underscore.
        const QString prefix = arrived[0].left(13);  // YYMMDDHHMMSS_
        QVERIFY(prefix.endsWith('_'));

        const QByteArray page = FileBytes(Out() + "/PicURL.htm");
        // The page starts with a UTF-8 byte order mark, which mid(3) strips before the CRLF split.
        QVERIFY(page.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(page.mid(3)).split("\r\n");
        QCOMPARE(lines.size(), 1 + 3 * 3 + 1);  // the header, three lines per picture, the end
        QVERIFY(lines[0].startsWith("<font color=red>【Zamo网络图片使用指南】"));
        const QStringList names = {"a", "b", "c"};
        const QStringList notes = {"<b>红色</b>", "", "第三张"};
        for (int i = 0; i < 3; ++i) {
            // filter matches the uploaded name that ends in this picture's JPG name; value(0)
            // gives an empty string when nothing matched, and the failure message lists every
            // arrival.
            const QString file = arrived.filter(names[i] + ".JPG").value(0);
            QVERIFY2(!file.isEmpty(), qPrintable(arrived.join(",")));
            // The uploaded bytes must equal the JPG in the output folder, so what is sent is the
            // converted file and not the source PNG.
            QCOMPARE(FileBytes(remote + "/" + file), FileBytes(Out() + "/" + names[i] + ".JPG"));
            // The picture address is built from the FTP server's host, not from hostedWebAddress
            // in hosted.ini.
            const QString address = QString("http://%1/User/tester/%2").arg(QString::fromStdString(server_->host()), file);
            QCOMPARE(lines[1 + 3 * i], "<br><img src=\"" + address + "\"></img><br>");
            QCOMPARE(lines[2 + 3 * i], "【图片地址】 <font color=blue>" + address + "</font><br>");
            QCOMPARE(lines[3 + 3 * i], "<font color=black>" + notes[i] + "</font><br><br>");
        }
    }

    void capacityIsReadAtStartUp() {
        // cap.txt sits under lower-case user/small, a different folder from User/small where the
        // pictures go below.
        QVERIFY(QDir().mkpath(ServerRoot() + "/wwwroot/user/small"));
        QFile cap(ServerRoot() + "/wwwroot/user/small/cap.txt");
        QVERIFY(cap.open(QIODevice::WriteOnly));
        cap.write("1\r\n");
        cap.close();
        auto w = Window("small");
        // 1000 is the capacity reported before the server answers; once cap.txt is read, it reads
        // 1.
        QCOMPARE(w->uploadSpace().spaceCapacity(), QString("1000"));  // until the server answers
        QSignalSpy known(&w->uploadSpace(), &UploadSpace::capacityKnown);
        QVERIFY(known.wait(30000));
        QCOMPARE(w->uploadSpace().spaceCapacity(), QString("1"));
        // The fetched cap.txt must not be left in the program's sys folder.
        QVERIFY(!QFile::exists(dir_.filePath(QString("program-%1/sys/cap.txt").arg(round_))));

        // 1 MB used of a 1 MB space: the switch is refused.
        const QString folder = ServerRoot() + "/wwwroot/User/small";
        QVERIFY(QDir().mkpath(folder));
        QFile used(folder + "/one.jpg");
        // Exactly 1024*1024 bytes, matching the 1 MB capacity just read.
        QVERIFY(used.open(QIODevice::WriteOnly) && used.resize(1024 * 1024));
        used.close();
        BoxAnswerer ok(QMessageBox::Ok);
        SwitchUploadOn(*w);
        // Two boxes: the warning first, then the full-space notice.
        QTRY_COMPARE(ok.texts.size(), 2);
        QCOMPARE(ok.texts[1], QString("图片空间已满，不能上传"));
        QVERIFY(!w->findChild<QCheckBox*>("chkFtp")->isChecked());
    }

    // The capacity is still being fetched from a space that never answers.
    void closingGivesUpOnASpaceThatHangs() {
        // Accepts connections but never replies, so the capacity fetch is still pending when the
        // window closes.
        test::SilentServer silent;
        auto w = Window("tester", false, QString::fromStdString(silent.host()));
        QVERIFY(w->close());
        w.reset();
        // Well before the 15 s connect timeout would end it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    }

    // With the 1000 MB default capacity, 1000*1048576 = 1048576000 bytes counts as full, while
    // 1048471142 is 104858 bytes (about 0.1 MB) less and is not; each row uses its own user so the
    // folder sizes do not add up.
    void fullSpaceUnchecksTheSwitch_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("full");
        QTest::newRow("1000.0 MB used") << "full" << qint64(1000) * 1024 * 1024 << true;
        QTest::newRow("999.9 MB used") << "nearly" << qint64(1048471142) << false;
    }
    void fullSpaceUnchecksTheSwitch() {
        QFETCH(QString, user);
        QFETCH(qint64, bytes);
        QFETCH(bool, full);
        const QString folder = ServerRoot() + "/wwwroot/User/" + user;
        QVERIFY(QDir().mkpath(folder));
        QFile big(folder + "/big.jpg");  // sparse: the size without the disk space
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(bytes));
        big.close();
        auto w = Window(user);
        BoxAnswerer ok(QMessageBox::Ok);
        SwitchUploadOn(*w);
        // One box (the warning) when there is room, two when the space is full.
        QTRY_COMPARE(ok.texts.size(), full ? 2 : 1);
        QCOMPARE(ok.texts[0], kWarning);
        if (full) QCOMPARE(ok.texts[1], QString("图片空间已满，不能上传"));
        QCOMPARE(w->findChild<QCheckBox*>("chkFtp")->isChecked(), !full);
    }

    void settingsDialogDirectsUploadsToOwnServer() {
        auto w = Window("tester");
        QVERIFY(QDir().mkpath(ServerRoot() + "/wwwroot/pics"));
        QString tipWhileOpen;
        // trigger() below blocks in the dialog's modal loop, so this zero-delay timer runs once
        // the dialog is up; it fills in the own-server fields and clicks OK to close it.
        QTimer::singleShot(0, [this, &w, &tipWhileOpen] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != "frmFtp") return;
            tipWhileOpen = w->findChild<QLabel*>("lInfo")->text();
            dialog->findChild<QRadioButton*>("optUser")->click();
            dialog->findChild<QLineEdit*>("Text1")->setText("ftp://" + QString::fromStdString(server_->host()) + "/");
            dialog->findChild<QLineEdit*>("Text2")->setText("me");
            dialog->findChild<QLineEdit*>("Text3")->setText("secret");
            dialog->findChild<QLineEdit*>("Text4")->setText("wwwroot/pics/");
            dialog->findChild<QPushButton*>("Command1")->click();
        });
        // Returns only after the timer callback has clicked OK.
        w->action("mSetFtp")->trigger();
        // The hint is the dialog's: it leaves the tip line with it.
        QCOMPARE(tipWhileOpen, QString("【提示】该设置用于上传图片到互联网。"));
        QCOMPARE(w->findChild<QLabel*>("lInfo")->text(), QString("就绪。"));
        // The folder is the last part of wwwroot/pics/; per the settings test, wwwroot/ becomes
        // the root.
        QCOMPARE(w->uploadSpace().account().folder, std::string("pics"));

        Add(*w, {Picture("own.png")});
        BoxAnswerer no(QMessageBox::No);
        SwitchUploadOn(*w);
        w->StartRun();
        Finish(*w);
        // The uploaded name carries a prefix before own.JPG, hence the wildcard.
        const QStringList arrived = QDir(ServerRoot() + "/wwwroot/pics").entryList({"*own.JPG"}, QDir::Files);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(FileBytes(ServerRoot() + "/wwwroot/pics/" + arrived[0]), FileBytes(Out() + "/own.JPG"));
        const QString page = QString::fromUtf8(FileBytes(Out() + "/PicURL.htm"));
        QVERIFY(page.contains(QString("<font color=blue>http://%1/pics/%2</font>")
                                  .arg(QString::fromStdString(server_->host()), arrived[0])));
    }

    // sys/hosted.ini edited while the window runs: the manager and the uploads
    // use the new server, user and password without a restart.
    void aChangedHostedSpaceHoldsAtOnce() {
        auto w = Window("tester");
        // A second FTP server rooted apart from the first, holding one 300 KB picture in the moved
        // user's folder.
        const QString otherRoot = dir_.filePath("other-server");
        const QString moved = otherRoot + "/wwwroot/User/moved";
        QVERIFY(QDir().mkpath(moved));
        QFile picture(moved + "/there.png");
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.resize(300 * 1024));
        picture.close();
        // The built-in account is unknown here: only the new one gets in.
        test::FtpServer other({.root = otherRoot.toStdString(), .users = {{"site", "site pass"}}});
        // Rewrites this round's hosted.ini, truncating it, with a new host and user name plus user
        // and password keys.
        QFile ini(dir_.filePath(QString("program-%1/sys/hosted.ini").arg(round_)));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QString("[Hosted]\nhost=%1\nhostedWebAddress=http://other.test/\nspaceUserName=moved\n"
                          "user=site\npassword=site pass\n")
                      .arg(QString::fromStdString(other.host()))
                      .toUtf8());
        ini.close();

        QString usage;
        // The space manager opens modally from mNMySpace; Command2 starts an import, the usage
        // label is read once imported fires, and reject() closes the window so trigger() returns.
        QTimer::singleShot(0, [&usage] {
            auto* manager = qobject_cast<SpaceManagerWindow*>(QApplication::activeModalWidget());
            if (!manager) return;
            QSignalSpy imported(manager, &SpaceManagerWindow::imported);
            manager->findChild<QPushButton*>("Command2")->click();
            if (imported.wait(30000)) usage = manager->findChild<QLabel*>("lSt")->text();
            manager->reject();
        });
        w->action("mNMySpace")->trigger();
        // 300 KB out of 1000 MB = 1024000 KB gives 300/1024000*100 = 0.029296875 percent.
        QCOMPARE(usage, QString("您的空间共有1个图片，占300K空间，占1000M空间的0.029296875%"));

        Add(*w, {Picture("moved.png")});
        BoxAnswerer no(QMessageBox::No);
        SwitchUploadOn(*w);
        w->StartRun();
        Finish(*w);
        QCOMPARE(QDir(moved).entryList({"*moved.JPG"}, QDir::Files).size(), 1);
        QVERIFY(QString::fromUtf8(FileBytes(Out() + "/PicURL.htm"))
                    .contains("http://" + QString::fromStdString(other.host()) + "/User/moved/"));
    }

    // In the way of the page: a folder of its name. The browser must not show
    // whatever stands there as this run's page.
    void aPageThatCannotBeWrittenIsReportedAndNotOpened() {
        auto w = Window("tester");
        // A folder named PicURL.htm blocks the page from being written.
        QVERIFY(QDir().mkpath(Out() + "/PicURL.htm"));
        Add(*w, {Picture("f.png")});
        BoxAnswerer answer(QMessageBox::No);
        SwitchUploadOn(*w);
        opener_->clear();
        w->StartRun();
        Finish(*w);
        // The pictures are still converted and saved although the page fails.
        QVERIFY(QFile::exists(Out() + "/f.JPG"));
        // The last message box must name the page path it could not write; on failure the
        // assertion prints that box's text.
        QVERIFY2(answer.texts.last().startsWith("无法写入 " + Out() + "/PicURL.htm"), qPrintable(answer.texts.last()));
        // Only the output folder is opened; a page that was not written is never handed to the
        // browser.
        QTRY_COMPARE(opener_->opened(), QStringList{Out()});
    }

    void failedUploadsAreLoggedAndTheRunGoesOn() {
        // saveErrors on, so failures are written to ErrorLog.txt in the output folder.
        auto w = Window("tester", true);
        // Set directly on the upload space, without the dialog, with a password the server
        // refuses.
        w->uploadSpace().setAccount(
            OwnServerAccount("ftp://" + server_->host(), "me", "wrong password", "wwwroot/pics"));
        const QStringList pictures = {Picture("d.png"), Picture("e.png")};
        Add(*w, pictures);
        BoxAnswerer no(QMessageBox::No);
        SwitchUploadOn(*w);
        w->StartRun();
        Finish(*w);

        QVERIFY(QFile::exists(Out() + "/d.JPG") && QFile::exists(Out() + "/e.JPG"));
        const QStringList log = QString::fromUtf8(FileBytes(Out() + "/ErrorLog.txt")).split("\r\n");
        QCOMPARE(log.size(), 5);  // header, two lines, the empty line, and the end
        // The wrong password is tried once; the other picture is not uploaded at all.
        const QString refused = "在传输文件时发生错误:(错误代码:2)。服务器拒绝了登录,请检查用户名和密码。";
        const QString notTried = "未尝试上传:服务器拒绝了登录(用户名或密码错误)。";
        // Either picture may be tried first, so whichever line holds the refusal decides which
        // line must hold the not-tried text.
        const bool firstTried = log[1] == pictures[0] + refused;
        QCOMPARE(log[1], pictures[0] + (firstTried ? refused : notTried));
        QCOMPARE(log[2], pictures[1] + (firstTried ? notTried : refused));
        const QStringList page = QString::fromUtf8(FileBytes(Out() + "/PicURL.htm").mid(3)).split("\r\n");
        // After the CRLF split, the header line and the empty remainder give two items.
        QCOMPARE(page.size(), 2);  // the header line only
        QVERIFY(w->findChild<QLabel*>("lInfo")->text().endsWith("请注意,在图片处理或上传过程中发生错误。"));
    }
};

// Creates the application object and runs the private slots in declaration order.
QTEST_MAIN(UploadRunTest)
#include "upload_run_test.moc"
