// The hosted space manager as a user works it: real widgets on the offscreen
// platform against a real FTP server on 127.0.0.1 that serves a scratch folder.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

#include "engine/engine_runtime.h"
#include "ftp_server.h"
#include "space/space_manager.h"
#include "widget_lookup.h"

using namespace zamo;

namespace {

// 409,600 bytes is 400 K, the size every picture from PutPicture is padded to.
constexpr qint64 kPictureBytes = 409600;
const QString kUserName = QStringLiteral("tester");
// The web address every listed line starts with; the file's name follows, percent-encoded.
const QString kWeb = QStringLiteral("http://space.test/User/tester/");

}  // namespace

class SpaceManagerTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // All three servers serve the same root, so a file put into Folder() is seen through each of
    // them.
    std::unique_ptr<test::FtpServer> server_;    // the hosted account with full rights
    std::unique_ptr<test::FtpServer> readOnly_;  // the same folder; the account may list and read only
    std::unique_ptr<test::FtpServer> refusing_;  // the same folder under another password
    // Every question the window asks through its asker, in order; init clears it.
    QStringList questions_;

    // The account's folder under the server root; the failed-import row for "nobody" expects its
    // path as "wwwroot/User/nobody".
    QString Folder() const { return dir_.filePath("server/wwwroot/User/tester"); }
    QString AdPage() const { return dir_.filePath("space.html"); }

    // A picture of exactly `bytes` (409,600 unless told): red left half, blue right half, zeros after its end.
    bool PutPicture(const QString& name, qint64 bytes = kPictureBytes) const {
        const QString path = QDir(Folder()).filePath(name);
        // A 200 by 100 picture with bands at columns 0–100 and 100–200, red then blue; the preview
        // test samples one pixel in each band.
        test::ColumnBands(200, 100, {100, 200}, {test::kRed, test::kBlue}).write_to_file(path.toUtf8().constData());
        QFile file(path);
        // Returns false when the encoded picture is already at least `bytes` long, because it
        // could not then be padded to exactly that size; otherwise resize grows it with zeros.
        return file.size() < bytes && file.resize(bytes);
    }

    // Each window gets connect and stall timeouts of 10 seconds, and an asker that records the
    // question and answers with `answer` instead of showing a dialog; false declines every
    // deletion.
    std::unique_ptr<SpaceManagerWindow> Window(const std::string& host, const QString& capacity = "1000",
                                               bool answer = true, const QString& userName = kUserName) {
        const HostedSpace space{host, "http://space.test/", userName.toStdString()};
        FtpOptions options;
        options.connectTimeoutSeconds = 10;
        options.stallTimeoutSeconds = 10;
        auto window = std::make_unique<SpaceManagerWindow>(space, capacity, AdPage(), options);
        window->setAsker([this, answer](QWidget*, const QString& question) {
            questions_ << question;
            return answer;
        });
        // Shown, so that visibility, click positions and geometry hold as on screen.
        window->show();
        return window;
    }
    std::unique_ptr<SpaceManagerWindow> Window() { return Window(server_->host()); }

    static QPushButton* Button(SpaceManagerWindow& w, const char* name) { return Control<QPushButton>(&w, name); }
    static QListWidget* List(SpaceManagerWindow& w) { return Control<QListWidget>(&w, "List1"); }
    static QString Usage(SpaceManagerWindow& w) { return Control<QLabel>(&w, "lSt")->text(); }

    static void Import(SpaceManagerWindow& w) {
        // The spy is made before the click so that an early `imported` signal is not missed.
        QSignalSpy imported(&w, &SpaceManagerWindow::imported);
        Button(w, "Command2")->click();
        // Busy until the listing is in.
        QVERIFY(!Button(w, "Command2")->isEnabled());
        QVERIFY(imported.wait(30000));
        QVERIFY(Button(w, "Command2")->isEnabled());
    }
    // Selects `rows` and presses "删除".
    static void Delete(SpaceManagerWindow& w, const QList<int>& rows) {
        // Clears the selection first so that only `rows` are selected, and spies on
        // deletionFinished before the click for the same reason as in Import.
        List(w)->clearSelection();
        for (int row : rows) List(w)->item(row)->setSelected(true);
        QSignalSpy finished(&w, &SpaceManagerWindow::deletionFinished);
        Button(w, "cmdDel")->click();
        QVERIFY(finished.wait(30000));
    }
    static QStringList Lines(SpaceManagerWindow& w) {
        QStringList lines;
        for (int i = 0; i < List(w)->count(); ++i) lines << List(w)->item(i)->text();
        return lines;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(StartEngine("space_manager_test", 1));
        QFile page(AdPage());
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>space advertisement</p></body></html>");
        page.close();
        // The server root; Folder() lies under it as wwwroot/User/tester.
        const std::string root = dir_.filePath("server").toStdString();
        QVERIFY(QDir().mkpath(Folder()));
        server_ = std::make_unique<test::FtpServer>(
            test::FtpServerOptions{.root = root, .users = {{kHostedUser, kHostedPassword}}});
        readOnly_ = std::make_unique<test::FtpServer>(
            test::FtpServerOptions{.root = root, .users = {{kHostedUser, kHostedPassword, "elr"}}});
        refusing_ = std::make_unique<test::FtpServer>(
            test::FtpServerOptions{.root = root, .users = {{kHostedUser, "another password"}}});
    }

    // Every test starts on cap.txt and three pictures.
    void init() {
        // The folder is rebuilt from scratch, so deletions and extra files from the previous test
        // do not carry over.
        questions_.clear();
        QVERIFY(QDir(Folder()).removeRecursively());
        QVERIFY(QDir().mkpath(Folder()));
        QFile cap(QDir(Folder()).filePath("cap.txt"));
        QVERIFY(cap.open(QIODevice::WriteOnly));
        // cap.txt is never listed as a picture and is still there after every deletion.
        cap.write("1000\r\n");
        cap.close();
        // The third name holds Chinese characters and a space, so it shows how addresses are
        // percent-encoded.
        for (const char* name : {"a.png", "b.png", "照片 c.png"}) QVERIFY(PutPicture(QString::fromUtf8(name)));
    }

    void opensInItsStartState() {
        auto w = Window();
        QCOMPARE(w->windowTitle(), QStringLiteral("Zamo图片空间管理"));
        QVERIFY(Button(*w, "Command2")->isEnabled());
        QVERIFY(!Button(*w, "Command1")->isEnabled());
        QVERIFY(!Button(*w, "cmdDel")->isEnabled());
        QCOMPARE(List(*w)->count(), 0);
        QCOMPARE(Usage(*w), QStringLiteral("请先导入网络图片。"));
        QVERIFY(Control<QTextBrowser>(w.get(), "Web")->toPlainText().contains("space advertisement"));
    }

    void importListsEachPictureOnceWithTheUsageLine() {
        auto w = Window();
        // A second import must replace the lines, not append to them: both rounds expect exactly
        // three.
        for (int round = 0; round < 2; ++round) {
            Import(*w);
            QStringList lines = Lines(*w);
            lines.sort();
            // Addresses percent-encoded, as they reach the files.
            QCOMPARE(lines, (QStringList{kWeb + "%E7%85%A7%E7%89%87%20c.png", kWeb + "a.png", kWeb + "b.png"}));
            // 3 × 409,600 = 1,228,800 bytes, about 1.17 M, shown as "1M"; 1 of 1000 M gives 0.1%.
            QCOMPARE(Usage(*w), QStringLiteral("您的空间共有3个图片，占1M空间，占1000M空间的0.1%"));
        }
    }

    void copyAndDeleteWaitForAChosenLine() {
        auto w = Window();
        Import(*w);
        const auto enabled = [&] {
            return QList<bool>{Button(*w, "Command1")->isEnabled(), Button(*w, "cmdDel")->isEnabled()};
        };
        // Right after an import nothing is selected, so both buttons wait.
        QCOMPARE(enabled(), (QList<bool>{false, false}));
        // Chosen by a click, as a hand does it.
        const QRect line = List(*w)->visualItemRect(List(*w)->item(1));
        // Clicking the centre of row 1 on the viewport selects it the way a mouse does.
        QTest::mouseClick(List(*w)->viewport(), Qt::LeftButton, {}, line.center());
        QCOMPARE(List(*w)->selectedItems().size(), 1);
        QCOMPARE(enabled(), (QList<bool>{true, true}));
        List(*w)->clearSelection();
        QCOMPARE(enabled(), (QList<bool>{false, false}));
    }

    void aNewListingClearsTheLastCount() {
        auto w = Window();
        Import(*w);
        const QString before = Usage(*w);
        QVERIFY(PutPicture("d.png"));
        QSignalSpy imported(w.get(), &SpaceManagerWindow::imported);
        Button(*w, "Command2")->click();
        // While the server is asked, neither the old count nor the old lines stand.
        QCOMPARE(Usage(*w), QStringLiteral("正在读取图片空间……"));
        QCOMPARE(List(*w)->count(), 0);
        QVERIFY(imported.wait(30000));
        QVERIFY(Usage(*w) != before);
        // 4 × 400 K = 1,638,400 bytes, about 1.56 M, still shown as "1M" and 0.1%, so only the
        // count changes.
        QCOMPARE(Usage(*w), QStringLiteral("您的空间共有4个图片，占1M空间，占1000M空间的0.1%"));
    }

    void lessThanAMegabyteShowsKilobytes() {
        // The folder is emptied, cap.txt included, before a single picture of 300 K is put into
        // it.
        QVERIFY(QDir(Folder()).removeRecursively());
        QVERIFY(QDir().mkpath(Folder()));
        QVERIFY(PutPicture("a.png", 300 * 1024));
        auto w = Window();
        Import(*w);
        // 300 K out of 1000 × 1024 K gives 300 / 1,024,000 × 100 = 0.029296875%.
        QCOMPARE(Usage(*w), QStringLiteral("您的空间共有1个图片，占300K空间，占1000M空间的0.029296875%"));
    }

    // A refused login and a missing folder are not the network's fault.
    void aFailedImportNamesItsCause_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("usage");
        // "down" is a loopback port where nothing listens.
        QTest::newRow("nothing listens") << "down" << kUserName
                                         << "【错误提示】无法读取图片空间，请检查网络连接后重新导入。";
        QTest::newRow("login refused") << "refusing" << kUserName
                                       << "【错误提示】图片空间拒绝了用户名或密码，无法登录。";
        // The hosted server accepts the login, but no folder exists for the user name "nobody".
        QTest::newRow("no personal folder") << "hosted"
                                            << "nobody"
                                            << "【错误提示】图片空间上没有您的文件夹“wwwroot/User/nobody”。";
    }
    void aFailedImportNamesItsCause() {
        QFETCH(QString, server);
        QFETCH(QString, userName);
        QFETCH(QString, usage);
        const std::string host = server == "down"       ? test::LoopbackHost(test::ClosedPort())
                                 : server == "refusing" ? refusing_->host()
                                                        : server_->host();
        auto w = Window(host, "1000", true, userName);
        // Import still sees `imported` on failure; only the usage line and the empty list tell the
        // cause.
        Import(*w);
        QCOMPARE(Usage(*w), usage);
        QCOMPARE(List(*w)->count(), 0);
        QVERIFY(!Button(*w, "Command1")->isEnabled());
        QVERIFY(!Button(*w, "cmdDel")->isEnabled());
    }

    void selectingALineShowsItsCaptionAndItsPixels() {
        auto w = Window();
        Import(*w);
        auto* picture = Control<QLabel>(w.get(), "picPreview");
        QSignalSpy shown(w.get(), &SpaceManagerWindow::previewShown);
        // The caption appears at once, with the size 409,600 / 1024 = 400 K; the pixels arrive
        // later through previewShown.
        List(*w)->setCurrentRow(1);
        QCOMPARE(w->windowTitle(), QStringLiteral("Zamo图片空间管理 - 图片URL:") + Lines(*w)[1] + "   大小:400K");
        QVERIFY(shown.wait(30000));
        // While a picture is previewed, the advertisement page is hidden.
        QVERIFY(!Control<QTextBrowser>(w.get(), "Web")->isVisible());
        const QImage image = picture->pixmap().toImage();
        QCOMPARE(image.size(), QSize(200, 100));
        // Column 50 falls in the red band and column 150 in the blue one.
        QCOMPARE(image.pixelColor(50, 50), QColor(Qt::red));
        QCOMPARE(image.pixelColor(150, 50), QColor(Qt::blue));
        // Closing leaves none of the window's files behind.
        const QString work = w->workFolder();
        QVERIFY(QDir(work).exists());
        // Destroying the window removes its work folder.
        w.reset();
        QVERIFY(!QDir(work).exists());
    }

    void aFileThatIsNoPictureIsNeverShownAsAPage() {
        QFile page(QDir(Folder()).filePath("page.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // Markup that would run or render if the file were shown as a page.
        page.write("<img src=x onerror=alert(1)><b>bold</b>");
        page.close();
        auto w = Window();
        Import(*w);
        const int row = int(Lines(*w).indexOf(kWeb + "page.htm"));
        QVERIFY(row >= 0);
        QSignalSpy shown(w.get(), &SpaceManagerWindow::previewShown);
        List(*w)->setCurrentRow(row);
        QVERIFY(shown.wait(30000));
        auto* picture = Control<QLabel>(w.get(), "picPreview");
        QVERIFY(picture->pixmap().isNull());
        QCOMPARE(picture->text(), QStringLiteral("无法显示这个图片：不是可以识别的图片格式。"));
        // Plain text, so markup in the message could not be interpreted.
        QCOMPARE(picture->textFormat(), Qt::PlainText);
    }

    void copyPutsTheSelectedAddressesOneALine() {
        auto w = Window();
        Import(*w);
        QApplication::clipboard()->setText("before");
        List(*w)->clearSelection();
        Button(*w, "Command1")->click();
        // With nothing selected, Copy leaves the clipboard as it was.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        // The listing's order is the server's; the clipboard keeps it.
        QList<int> rows{int(Lines(*w).indexOf(kWeb + "a.png")),
                        int(Lines(*w).indexOf(kWeb + "%E7%85%A7%E7%89%87%20c.png"))};
        // Sorted so the expected text follows the list's order; after sorting, rows[0] >= 0 proves
        // both names were found.
        std::sort(rows.begin(), rows.end());
        QVERIFY(rows[0] >= 0);
        for (int row : rows) List(*w)->item(row)->setSelected(true);
        Button(*w, "Command1")->click();
        // Addresses joined by "\n", with no newline after the last one.
        QCOMPARE(QApplication::clipboard()->text(), Lines(*w)[rows[0]] + "\n" + Lines(*w)[rows[1]]);
    }

    void deletingAsksThenRemovesThePictureFromTheServer() {
        auto kept = Window(server_->host(), "1000", false);
        Import(*kept);
        const QString address = Lines(*kept)[0];
        // The file's name is the address after kWeb, percent-decoded, as the question names it.
        const QString name = QUrl::fromPercentEncoding(address.mid(kWeb.size()).toUtf8());
        List(*kept)->item(0)->setSelected(true);
        Button(*kept, "cmdDel")->click();
        QCOMPARE(questions_.size(), 1);
        QVERIFY(questions_[0].contains(name));
        // Declined: the line stays and the file stays on the server.
        QCOMPARE(List(*kept)->count(), 3);
        QVERIFY(QFile::exists(QDir(Folder()).filePath(name)));

        auto w = Window();
        Import(*w);
        // Row 0 is made current so that it is captioned and previewed before it is deleted.
        List(*w)->setCurrentRow(0);
        Delete(*w, {0});
        QVERIFY(!QFile::exists(QDir(Folder()).filePath(name)));
        // The deleted picture is no longer named or shown.
        QCOMPARE(w->windowTitle(), QStringLiteral("Zamo图片空间管理"));
        QVERIFY(Control<QTextBrowser>(w.get(), "Web")->isVisible());
        QCOMPARE(List(*w)->count(), 2);
        QVERIFY(!Lines(*w).contains(address));
        // 2 × 400 K = 800 K, and 800 / 1,024,000 × 100 = 0.078125%.
        QCOMPARE(Usage(*w), QStringLiteral("您的空间共有2个图片，占800K空间，占1000M空间的0.078125%"));
        QVERIFY(QFile::exists(QDir(Folder()).filePath("cap.txt")));
    }

    void deletingEveryLineDisablesBothButtons() {
        auto w = Window();
        Import(*w);
        Delete(*w, {0, 1, 2});
        // A single question names every selected picture.
        QVERIFY(questions_[0].contains("b.png"));
        QVERIFY(questions_[0].contains(QStringLiteral("照片 c.png")));
        QCOMPARE(List(*w)->count(), 0);
        QVERIFY(!Button(*w, "Command1")->isEnabled());
        QVERIFY(!Button(*w, "cmdDel")->isEnabled());
        // With no pictures left the line reads 0 M and 0%.
        QCOMPARE(Usage(*w), QStringLiteral("您的空间共有0个图片，占0M空间，占1000M空间的0%"));
        QCOMPARE(QDir(Folder()).entryList(QDir::Files), QStringList{"cap.txt"});
    }

    void aRefusedDeletionKeepsTheLine() {
        // The read-only account lists and reads but cannot delete, so deletion is refused after
        // the question has been answered yes.
        auto w = Window(readOnly_->host());
        Import(*w);
        const QString before = Usage(*w);
        Delete(*w, {1});
        QCOMPARE(questions_.size(), 1);
        QCOMPARE(List(*w)->count(), 3);
        QCOMPARE(Usage(*w), before);
        // Four files: cap.txt and the three pictures.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files).size(), 4);
        QVERIFY(Button(*w, "cmdDel")->isEnabled());
    }

    void aCapacityThatIsNoNumberLeavesTheUsageLine() {
        // Neither "0" nor "无" yields a usage line; the pictures are still listed.
        for (const QString& capacity : {QStringLiteral("0"), QStringLiteral("无")}) {
            auto w = Window(server_->host(), capacity);
            Import(*w);
            QCOMPARE(List(*w)->count(), 3);
            QCOMPARE(Usage(*w), QStringLiteral("请先导入网络图片。"));
        }
    }

    void theListAndThePageFollowTheWindowsSize() {
        auto w = Window();
        w->resize(900, 600);
        QCOMPARE(w->size(), QSize(900, 600));
        auto* list = List(*w);
        auto* web = Control<QTextBrowser>(w.get(), "Web");
        // 500 twips free below the list, 200 to the right of the page.
        QCOMPARE(list->geometry().bottom() + 1, 600 - 500 / 15);
        QCOMPARE(web->height(), list->height());
        QCOMPARE(web->geometry().right() + 1, 900 - 200 / 15);
    }
};

QTEST_MAIN(SpaceManagerTest)
#include "space_manager_test.moc"
