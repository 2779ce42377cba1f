// The upload settings dialog as a user fills it: real widgets on the
// offscreen platform, a real settings file in a scratch folder.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "box_answerer.h"
#include "platform/settings_store.h"
#include "shell/upload_settings_dialog.h"

#include "widget_lookup.h"

using namespace zamo;

namespace {

// Host, web address and space user name; a hosted account built from it uses the folder User/lin.
const HostedSpace kHosted{"space.test", "http://space.test/", "lin"};

// A dialog on a fresh settings file, shown but not running its own loop:
// OK and Cancel end it through accept() and reject().
struct Session {
    // Declared first so it is destroyed last, after the dialog and store that use files inside it;
    // the store is declared before the dialog, which holds a reference to it.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<UploadSettingsDialog> dialog;

    Session() {
        store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("Zamo.ini")));
        dialog = std::make_unique<UploadSettingsDialog>(*store, kHosted, dir.path());
        dialog->show();
    }
    // optUser is clicked first so the Frame1 fields are enabled; Text1 to Text4 take server, user,
    // password and directory.
    void Fill(const QString& server, const QString& user, const QString& password, const QString& directory) {
        Control<QRadioButton>(dialog.get(), "optUser")->click();
        Control<QLineEdit>(dialog.get(), "Text1")->setText(server);
        Control<QLineEdit>(dialog.get(), "Text2")->setText(user);
        Control<QLineEdit>(dialog.get(), "Text3")->setText(password);
        Control<QLineEdit>(dialog.get(), "Text4")->setText(directory);
    }
    // Because the dialog never runs its own loop, a refused OK simply leaves it visible, which the
    // tests check.
    void Ok() { Control<QPushButton>(dialog.get(), "Command1")->click(); }
};

}  // namespace

class UploadSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnTheHostedSpace() {
        Session s;
        // On a fresh file the hosted option is chosen and the own-server frame is disabled.
        QVERIFY(Control<QRadioButton>(s.dialog.get(), "opt3V")->isChecked());
        QVERIFY(!Control<QGroupBox>(s.dialog.get(), "Frame1")->isEnabled());
        QCOMPARE(Control<QLineEdit>(s.dialog.get(), "Text2")->text(), QStringLiteral("yourname"));
        QCOMPARE(Control<QLineEdit>(s.dialog.get(), "Text3")->echoMode(), QLineEdit::Password);
        s.Ok();
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(s.dialog->account(), HostedAccount(kHosted));
        QCOMPARE(s.dialog->account().folder, std::string("User/lin"));
    }

    void ownServerIsStoredAndSplit_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("storedServer");
        QTest::addColumn<QString>("storedDirectory");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("webBase");
        // The server loses its trailing slash and the directory loses its trailing slash; the
        // directory is then split at its last slash: wwwroot/pics gives root wwwroot/ and folder
        // pics.
        QTest::newRow("pics below wwwroot") << "ftp://host.cn/" << "wwwroot/pics/" << "ftp://host.cn"
                                            << "wwwroot/pics" << "wwwroot/" << "pics" << "http://host.cn";
        QTest::newRow("three levels") << "ftp://host.cn" << "a/b/c/" << "ftp://host.cn" << "a/b/c" << "a/b/"
                                      << "c" << "http://host.cn";
        QTest::newRow("one folder") << "ftp://host.cn" << "pics" << "ftp://host.cn" << "pics" << "" << "pics"
                                    << "http://host.cn";
        QTest::newRow("no directory") << "ftp://host.cn" << "" << "ftp://host.cn" << "" << "" << ""
                                      << "http://host.cn";
        // Two slashes keep one after trimming, giving root / and an empty folder.
        QTest::newRow("two slashes") << "ftp://host.cn" << "//" << "ftp://host.cn" << "/" << "/" << ""
                                     << "http://host.cn";
        // The port stays in both the stored server and the web base.
        QTest::newRow("with a port") << "ftp://127.0.0.1:2121/" << "up" << "ftp://127.0.0.1:2121" << "up" << ""
                                     << "up" << "http://127.0.0.1:2121";
    }
    void ownServerIsStoredAndSplit() {
        QFETCH(QString, server);
        QFETCH(QString, directory);
        Session s;
        s.Fill(server, QStringLiteral("me"), QStringLiteral("secret"), directory);
        s.Ok();
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        const FtpAccount& a = s.dialog->account();
        QTEST(QString::fromStdString(a.server), "storedServer");
        QTEST(QString::fromStdString(a.root), "root");
        QTEST(QString::fromStdString(a.folder), "folder");
        QTEST(QString::fromStdString(a.webBase), "webBase");
        QCOMPARE(a.user, std::string("me"));
        QCOMPARE(a.password, std::string("secret"));
        // What the next session reads back.
        SettingsStore again(s.store->fileName());
        QTEST(again.readText("FtpName"), "storedServer");
        QCOMPARE(again.readText("FtpUser"), QStringLiteral("me"));
        QCOMPARE(again.readText("FtpPSW"), QStringLiteral("secret"));
        QTEST(again.readText("FtpDir"), "storedDirectory");
    }

    void emptyFieldKeepsTheDialogOpen_data() {
        // Which of Text1 to Text3 is emptied: server, user or password.
        QTest::addColumn<int>("empty");
        QTest::newRow("server") << 1;
        QTest::newRow("user") << 2;
        QTest::newRow("password") << 3;
    }
    void emptyFieldKeepsTheDialogOpen() {
        QFETCH(int, empty);
        Session s;
        s.Fill("ftp://host.cn", "me", "secret", "pics");
        // Builds the field name Text1, Text2 or Text3 from the row's number.
        Control<QLineEdit>(s.dialog.get(), QStringLiteral("Text%1").arg(empty).toLatin1().constData())->clear();
        QString text;
        // Set before the click because the message box is modal; once it is up, the callback
        // records its text and presses OK.
        QTimer::singleShot(0, [&text] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        s.Ok();
        QCOMPARE(text, QStringLiteral("前3个参数设置都不能为空,请检查！"));
        QVERIFY(s.dialog->isVisible());
        // A refused OK writes nothing to the settings file.
        QVERIFY(!s.store->contains("FtpName"));
    }

    void aFolderThatClimbsOutIsRefused() {
        // Every path has a .. part; each must be refused with a box that mentions .. and nothing
        // stored.
        for (const char* folder : {"wwwroot/../pics", "..", "a/../../b"}) {
            Session s;
            s.Fill("ftp://host.cn", "me", "secret", folder);
            BoxAnswerer ok(QMessageBox::Ok);
            s.Ok();
            QCOMPARE(ok.texts.size(), 1);
            QVERIFY2(ok.texts[0].contains(".."), qPrintable(ok.texts[0]));
            QVERIFY(s.dialog->isVisible());
            QVERIFY(!s.store->contains("FtpName"));
        }
    }

    void choosingOwnServerShowsStoredValues() {
        Session s;
        // Written after the dialog was built; they still show, so the values are read when optUser
        // is clicked.
        s.store->writeText("FtpName", "ftp://mine.cn");
        s.store->writeText("FtpUser", "u");
        s.store->writeText("FtpPSW", "p");
        Control<QRadioButton>(s.dialog.get(), "optUser")->click();
        QVERIFY(Control<QGroupBox>(s.dialog.get(), "Frame1")->isEnabled());
        auto* text1 = Control<QLineEdit>(s.dialog.get(), "Text1");
        QCOMPARE(text1->text(), QStringLiteral("ftp://mine.cn"));
        QCOMPARE(text1->selectedText(), QStringLiteral("ftp://mine.cn"));
        // This test writes no FtpDir, so the directory field starts empty.
        QCOMPARE(Control<QLineEdit>(s.dialog.get(), "Text4")->text(), QString());  // never stored
    }

    void hostedAfterOwnLeavesStoredKeys() {
        Session s;
        s.store->writeText("FtpName", "ftp://mine.cn");
        s.Fill("ftp://other.cn", "x", "y", "z");
        // Switching back to hosted after typing: OK keeps the earlier FtpName and stores none of
        // the typed values.
        Control<QRadioButton>(s.dialog.get(), "opt3V")->click();
        QVERIFY(!Control<QGroupBox>(s.dialog.get(), "Frame1")->isEnabled());
        s.Ok();
        QCOMPARE(s.dialog->account(), HostedAccount(kHosted));
        QCOMPARE(SettingsStore(s.store->fileName()).readText("FtpName"), QStringLiteral("ftp://mine.cn"));
        QVERIFY(!s.store->contains("FtpUser"));
    }

    void bucketIsCheckedStoredPrivatelyAndShownAgain() {
        Session s;
        Control<QRadioButton>(s.dialog.get(), "optUser")->click();
        // Index 1 shows the bucket fields in place of the FTP ones.
        Control<QComboBox>(s.dialog.get(), "cboKind")->setCurrentIndex(1);
        const std::pair<const char*, const char*> fields[] = {
            {"txtBucket", "shop-pics"}, {"txtEndpoint", "https://oss.example.com"},
            {"txtAccessKey", "AK"},     {"txtSecretKey", "secret-9"},
            {"txtPrefix", "/pics/"},    {"txtPublicBase", "https://cdn.example.com"}};
        for (const auto& [name, text] : fields) Control<QLineEdit>(s.dialog.get(), name)->setText(text);
        Control<QCheckBox>(s.dialog.get(), "chkPathStyle")->setChecked(true);
        s.Ok();
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        QVERIFY(s.dialog->bucket().has_value());
        QCOMPARE(s.dialog->bucket()->bucket, std::string("shop-pics"));
        // The prefix /pics/ is stored without its leading and trailing slashes.
        QCOMPARE(s.dialog->bucket()->prefix, std::string("pics"));
        QVERIFY(s.dialog->bucket()->pathStyle);
        QCOMPARE(s.dialog->bucket()->secretKey, std::string("secret-9"));
        QVERIFY(!s.store->contains("FtpName"));
        const QString path = QFileInfo(s.store->fileName()).dir().filePath(QStringLiteral("object-storage.ini"));
        // Masking with 0x0777 keeps Qt's user, group and other bits; only user read and write may
        // be set, so the group and other bits are zero.
        QCOMPARE(int(QFile::permissions(path) & 0x0777), int(QFile::ReadUser | QFile::WriteUser));
        // A second dialog on the same settings shows the bucket.
        UploadSettingsDialog again(*s.store, kHosted, s.dir.path());
        Control<QRadioButton>(&again, "optUser")->click();
        QCOMPARE(Control<QComboBox>(&again, "cboKind")->currentIndex(), 1);
        QCOMPARE(Control<QLineEdit>(&again, "txtEndpoint")->text(), QStringLiteral("https://oss.example.com"));
        QVERIFY(Control<QCheckBox>(&again, "chkPathStyle")->isChecked());
    }

    void badBucketFieldsAreRefusedAndNothingStored() {
        // Each case pairs the field that is spoiled with the name the refusal box must contain.
        const std::pair<const char*, const char*> cases[] = {
            {"txtEndpoint", "Endpoint"}, {"txtPrefix", "Prefix"}, {"txtSecretKey", "SecretKey"}};
        for (const auto& [emptied, named] : cases) {
            Session s;
            Control<QRadioButton>(s.dialog.get(), "optUser")->click();
            Control<QComboBox>(s.dialog.get(), "cboKind")->setCurrentIndex(1);
            Control<QLineEdit>(s.dialog.get(), "txtBucket")->setText("b");
            Control<QLineEdit>(s.dialog.get(), "txtEndpoint")->setText("https://h");
            Control<QLineEdit>(s.dialog.get(), "txtAccessKey")->setText("AK");
            Control<QLineEdit>(s.dialog.get(), "txtSecretKey")->setText("SK");
            Control<QLineEdit>(s.dialog.get(), emptied)
                ->setText(QString::fromUtf8(emptied) == "txtPrefix" ? "a/../b" : "");
            BoxAnswerer ok(QMessageBox::Ok);
            s.Ok();
            QCOMPARE(ok.texts.size(), 1);
            QVERIFY2(ok.texts[0].contains(QString::fromUtf8(named)), qPrintable(ok.texts[0]));
            QVERIFY(s.dialog->isVisible());
            QVERIFY(
                !QFile::exists(QFileInfo(s.store->fileName()).dir().filePath(QStringLiteral("object-storage.ini"))));
        }
    }

    void cancelChangesNothing() {
        Session s;
        s.Fill("ftp://other.cn", "x", "y", "z");
        // Command2 is Cancel: the result is Rejected and no keys are written.
        Control<QPushButton>(s.dialog.get(), "Command2")->click();
        QCOMPARE(s.dialog->result(), int(QDialog::Rejected));
        QVERIFY(!s.store->contains("FtpName"));
    }
};

QTEST_MAIN(UploadSettingsTest)
#include "upload_settings_test.moc"
