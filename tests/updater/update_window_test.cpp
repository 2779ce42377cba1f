// The updater against a real FTP server on 127.0.0.1 serving wwwroot/Kelda/,
// with releases signed by keys that minisign makes for each test: which
// releases are offered, the question window, and what "是" and "否" do.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ftp_server.h"
#include "release_signer.h"
#include "updater/release_key.h"
#include "updater/update_texts.h"
#include "updater/update_window.h"

using namespace zamo;
using test::ReleaseSigner;

// Registering BoxIcon with the meta-type system lets it be a QTest data column and an element of
// compared QLists.
Q_DECLARE_METATYPE(zamo::BoxIcon)

namespace {

// Records the boxes instead of showing them.
class RecordingAsker : public UpdateAsker {
public:
    // Each box appends to all three lists, so index k of titles, texts and icons describes the
    // k-th box shown.
    void Inform(QWidget*, const QString& title, const QString& text, BoxIcon icon) override {
        titles << title;
        texts << text;
        icons << icon;
    }
    QStringList titles;
    QStringList texts;
    QList<BoxIcon> icons;
};

// Bytes that a text-mode transfer would change: both line ends, NUL, every byte value.
std::string ArchiveBytes(std::size_t size) {
    // The prefix is built with an explicit length of 7 and a separately appended '\0', because a
    // NUL inside a plain literal would end the text there; the prefix then holds 7 + 1 + 3 = 11
    // bytes.
    std::string bytes = std::string("PK\x03\x04\r\n\n", 7) + '\0' + "\r\r\n";
    // From index 11 on, each byte is (i * 13 + i / 256) % 256: i = 11 gives 143, and i = 300 gives
    // (3900 + 1) % 256 = 61.
    for (std::size_t i = bytes.size(); i < size; ++i) bytes += char((i * 13 + i / 256) % 256);
    // Cuts the prefix short when `size` is below 11.
    bytes.resize(size);
    return bytes;
}

// A hosted space on a real FTP server, a program folder and a release key.
class Site {
public:
    // Members are built in declaration order, so all three scratch folders exist before signer_
    // makes its pair in keys_/release and server_ serves serverRoot_ and logs its commands to
    // keys_/commands.log.
    explicit Site(test::FtpStall stall = test::FtpStall::None)
        : signer_(keys_ / "release"),
          server_({.root = serverRoot_.path().string(),
                   .users = {{kHostedUser, kHostedPassword}},
                   .stall = stall,
                   .commandLog = keys_ / "commands.log"}) {}

    bool ok() const { return signer_.ok(); }
    // Kelda("") yields the server's wwwroot/Kelda folder itself, where Publish writes ver.ini and
    // its signature.
    std::string Kelda(const std::string& name) const { return serverRoot_ / ("wwwroot/Kelda/" + name); }
    std::string Program() const { return program_.path().string(); }
    std::string Program(const std::string& name) const { return program_ / name; }
    const ReleaseSigner& signer() const { return signer_; }

    // Puts the archive on the server with a manifest whose first line is
    // `versionLine`, signed with "version:" and the trimmed version.
    bool Publish(const std::string& versionLine, const std::string& archive) const {
        ReleaseSigner::Write(Kelda("Zamo_Exe.zip"), archive);
        const QString version = QString::fromStdString(versionLine).trimmed();
        // The manifest keeps `versionLine` exactly, a trailing "\r" included, while the trusted
        // comment carries the trimmed version; for example "2.2\r" is signed as "version:2.2
        // file:ver.ini".
        return signer_.Publish(Kelda(""), ReleaseSigner::ManifestFor(versionLine, archive),
                               "version:" + version.toStdString() + " file:ver.ini");
    }

    UpdaterSetup Setup(const std::string& installed) const {
        // The installed version goes to conf.ocx followed by a line end; work and program folders
        // are the same unless a test sets workFolder.
        ReleaseSigner::Write(Program("conf.ocx"), installed + "\n");
        UpdaterSetup setup;
        setup.programFolder = Program();
        setup.workFolder = Program();
        setup.space = {server_.host(), "http://space.test/", "test"};
        // key() is dereferenced unchecked, so callers check ok() first, as each test here does.
        setup.key = *signer_.key();
        setup.options.connectTimeoutSeconds = 10;
        setup.options.stallTimeoutSeconds = 10;
        return setup;
    }

    // The commands the server got so far.
    QString Commands() const { return QString::fromStdString(ReleaseSigner::Read(keys_ / "commands.log")); }

private:
    test::ScratchDir serverRoot_;
    test::ScratchDir program_;
    test::ScratchDir keys_;
    ReleaseSigner signer_;
    test::FtpServer server_;
};

// Wraps the sorted names from the shared helper as a QStringList, so QCOMPARE can compare them
// with list literals and print both sides.
QStringList FilesIn(const std::string& folder) {
    QStringList names;
    for (const std::string& name : test::FilesIn(folder)) names << QString::fromStdString(name);
    return names;
}

}  // namespace

class UpdateWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offersOnlyANewerRelease_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("offered");
        // The rows show number-by-number order, where "1.10" is newer than "1.9", and a "\r" at
        // either end being trimmed, so "2.2\r" counts as "2.2".
        QTest::newRow("2.1 to 2.2") << "2.1" << "2.2" << true;
        QTest::newRow("the same release") << "2.2" << "2.2" << false;
        QTest::newRow("an older release") << "2.2" << "2.1" << false;
        QTest::newRow("1.9 to 1.10") << "1.9" << "1.10" << true;
        QTest::newRow("1.10 to 1.9") << "1.10" << "1.9" << false;
        QTest::newRow("published with CR LF") << "2.2" << "2.2\r" << false;
        QTest::newRow("installed with CR LF") << "2.2\r" << "2.3" << true;
    }
    void offersOnlyANewerRelease() {
        QFETCH(QString, installed);
        QFETCH(QString, published);
        QFETCH(bool, offered);
        Site site;
        QVERIFY(site.ok());
        QVERIFY(site.Publish(published.toStdString(), ArchiveBytes(1000)));
        RecordingAsker asker;
        // A window comes back only when a newer release is offered; otherwise the result is null.
        const auto window = OfferNewerRelease(site.Setup(installed.toStdString()), asker);
        QCOMPARE(window != nullptr, offered);
        // The manifest was fetched and its copies are gone again; nothing else was.
        QVERIFY(site.Commands().contains("<- RETR ver.ini\n"));
        QVERIFY(site.Commands().contains("<- RETR ver.ini.minisig\n"));
        QVERIFY(!site.Commands().contains("Zamo_Exe.zip"));
        QCOMPARE(FilesIn(site.Program("sys")), QStringList());
        QCOMPARE(asker.texts, QStringList());
    }

    void theQuestionWindow() {
        Site site;
        QVERIFY(site.ok());
        QVERIFY(site.Publish("2.2", ArchiveBytes(1000)));
        RecordingAsker asker;
        const auto window = OfferNewerRelease(site.Setup("2.1"), asker);
        QVERIFY(window);
        window->show();
        // Form1, Label1, Command1 and Command2 are the object names every test here uses to find
        // the window and its parts.
        QCOMPARE(window->objectName(), "Form1");
        QCOMPARE(window->windowTitle(), "Zamo升级程序");
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        // The offer names the release it offers.
        QCOMPARE(window->findChild<QLabel*>("Label1")->text(), "检测到新的版本2.2,现在升级吗?");
        auto* yes = window->findChild<QPushButton*>("Command1");
        auto* no = window->findChild<QPushButton*>("Command2");
        QCOMPARE(yes->text(), "是");
        QCOMPARE(no->text(), "否");
        QVERIFY(yes->isDefault());
        QVERIFY(yes->isEnabled() && no->isEnabled());
        // The design's twips at 15 to the pixel.
        QCOMPARE(window->size(), QSize(312, 120));
        QCOMPARE(window->findChild<QLabel*>("Label1")->geometry(), QRect(24, 24, 264, 24));
        QCOMPARE(yes->geometry(), QRect(72, 72, 73, 25));
        QCOMPARE(no->geometry(), QRect(168, 72, 73, 25));
    }

    void refusesAManifestWithoutItsSignature_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("manifest changed after signing") << "changed";
        QTest::newRow("signed by another key") << "other key";
        QTest::newRow("no signature") << "unsigned";
        QTest::newRow("key replaced in the program folder") << "update.pub";
    }
    void refusesAManifestWithoutItsSignature() {
        QFETCH(QString, fault);
        Site site;
        QVERIFY(site.ok());
        const std::string archive = ArchiveBytes(1000);
        QVERIFY(site.Publish("2.2", archive));
        UpdaterSetup setup = site.Setup("2.1");
        // Rewrites the first three bytes after signing, so the manifest says "2.3" under a
        // signature made over "2.2".
        if (fault == "changed") {
            std::string manifest = ReleaseSigner::Read(site.Kelda("ver.ini"));
            manifest.replace(0, 3, "2.3");
            ReleaseSigner::Write(site.Kelda("ver.ini"), manifest);
        } else if (fault == "other key") {
            const ReleaseSigner other(site.Program("other-key"));
            QVERIFY(other.ok());
            QVERIFY(other.Publish(site.Kelda(""), ReleaseSigner::ManifestFor("2.2", archive), "version:2.2"));
        } else if (fault == "unsigned") {
            // Deleting ver.ini.minisig leaves the manifest with no signature at all.
            std::remove(site.Kelda("ver.ini.minisig").c_str());
        } else {
            // The program folder's key replaces the built-in one: another key's signature no longer counts.
            const ReleaseSigner other(site.Program("other-key"));
            QVERIFY(other.ok());
            ReleaseSigner::Write(site.Program("sys/update.pub"), other.publicKeyText());
            // setup.key is read again after sys/update.pub is written, while the server's files
            // stay signed by the site's own key.
            setup.key = *TrustedReleaseKey(setup.programFolder);
        }
        RecordingAsker asker;
        // Each fault stops before the archive is fetched and ends with a single warning box and no
        // Zamo_Update.zip in the program folder.
        QVERIFY(OfferNewerRelease(setup, asker) == nullptr);
        QVERIFY(!site.Commands().contains("Zamo_Exe.zip"));
        // Said aloud, as a warning: a retry cannot mend it.
        QCOMPARE(asker.texts, QStringList{"无法验证新版本的完整性，未安装。"});
        QCOMPARE(asker.icons, QList<BoxIcon>{BoxIcon::Warning});
        QCOMPARE(asker.titles, QStringList{"Zamo升级程序"});
        QVERIFY(!FilesIn(site.Program()).contains("Zamo_Update.zip"));
    }

    void yesPlacesTheVerifiedArchive() {
        Site site;
        QVERIFY(site.ok());
        const std::string archive = ArchiveBytes(300000);
        QVERIFY(site.Publish("2.2", archive));
        RecordingAsker asker;
        const auto window = OfferNewerRelease(site.Setup("2.1"), asker);
        QVERIFY(window);
        window->show();
        // The spy is attached before the click; finished is counted right after it, so the whole
        // download has run by the time mouseClick returns.
        QSignalSpy finished(window.get(), &QDialog::finished);
        QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!window->isVisible());
        // Both buttons stay disabled after "是" has been pressed.
        QVERIFY(!window->findChild<QPushButton*>("Command1")->isEnabled());
        QVERIFY(!window->findChild<QPushButton*>("Command2")->isEnabled());
        const QString path = QString::fromStdString(site.Program("Zamo_Update.zip"));
        // Two boxes in order: the notice about running in the background, then the message naming
        // where the archive was placed.
        QCOMPARE(asker.texts,
                 QStringList({"视网络情况，升级可能需要一段时间。为不影响您工作，升级程序将在后台运行。",
                              "升级文件已下载到:" + path + "。\r\n\r\n解压后覆盖相应的旧版本文件即可(需关闭正在运行的Zamo)。"}));
        QCOMPARE(asker.titles, QStringList({"Zamo升级程序", "Zamo升级程序"}));
        QCOMPARE(asker.icons, QList<BoxIcon>({BoxIcon::Information, BoxIcon::Information}));
        QVERIFY(ReleaseSigner::Read(path.toStdString()) == archive);
        // The program folder ends with the archive, conf.ocx and sys, and holds no download
        // temporaries.
        QCOMPARE(FilesIn(site.Program()), QStringList({"Zamo_Update.zip", "conf.ocx", "sys"}));
    }

    void noEndsWithoutAnotherTransfer() {
        Site site;
        QVERIFY(site.ok());
        QVERIFY(site.Publish("2.2", ArchiveBytes(1000)));
        RecordingAsker asker;
        const auto window = OfferNewerRelease(site.Setup("2.1"), asker);
        QVERIFY(window);
        window->show();
        QSignalSpy finished(window.get(), &QDialog::finished);
        QTest::mouseClick(window->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        QCOMPARE(finished.size(), 1);
        // "否" rejects the dialog without showing any box, and the program folder gets no archive.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QCOMPARE(asker.texts, QStringList());
        // The server saw the version check and nothing after it.
        QVERIFY(site.Commands().contains("<- RETR ver.ini.minisig\n"));
        QVERIFY(!site.Commands().contains("Zamo_Exe.zip"));
        QCOMPARE(FilesIn(site.Program()), QStringList({"conf.ocx", "sys"}));
    }

    void aFailedDownloadPlacesNothingAndSaysWhy_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("earlierArchive");
        QTest::addColumn<QString>("message");
        QTest::addColumn<BoxIcon>("icon");
        const QString unverified = QStringLiteral("无法验证新版本的完整性，未安装。");
        const QString failed = QStringLiteral("升级文件下载失败，请稍后再试。");
        // A changed, longer or shorter archive fails verification and gives a warning; a missing
        // one fails the download and gives the information icon with the failure text.
        QTest::newRow("tampered archive") << "tampered" << false << unverified << BoxIcon::Warning;
        QTest::newRow("longer archive") << "longer" << false << unverified << BoxIcon::Warning;
        QTest::newRow("shorter archive") << "shorter" << false << unverified << BoxIcon::Warning;
        QTest::newRow("no archive on the server") << "missing" << false << failed << BoxIcon::Information;
        QTest::newRow("tampered archive beside an earlier one") << "tampered" << true << unverified << BoxIcon::Warning;
        QTest::newRow("no archive, an earlier one left") << "missing" << true << failed << BoxIcon::Information;
    }
    void aFailedDownloadPlacesNothingAndSaysWhy() {
        QFETCH(QString, fault);
        QFETCH(bool, earlierArchive);
        QFETCH(QString, message);
        QFETCH(BoxIcon, icon);
        Site site;
        QVERIFY(site.ok());
        std::string archive = ArchiveBytes(200000);
        QVERIFY(site.Publish("2.2", archive));
        // The manifest was signed over the original bytes; the server's copy is then altered by
        // flipping bit 0x20 of byte 100000 or by adding or removing one byte, or it is deleted for
        // "missing".
        if (fault == "tampered") archive[100000] ^= 0x20;
        if (fault == "longer") archive += "x";
        if (fault == "shorter") archive.pop_back();
        if (fault == "missing") {
            std::remove(site.Kelda("Zamo_Exe.zip").c_str());
        } else {
            ReleaseSigner::Write(site.Kelda("Zamo_Exe.zip"), archive);
        }
        const UpdaterSetup setup = site.Setup("2.1");
        // An archive planted before the offer checks that a failed download leaves an earlier
        // Zamo_Update.zip byte for byte as it was.
        if (earlierArchive) ReleaseSigner::Write(site.Program("Zamo_Update.zip"), "left by an earlier run");
        RecordingAsker asker;
        const auto window = OfferNewerRelease(setup, asker);
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        // Whatever the fault, the background notice comes first and the fault's own message
        // second.
        QCOMPARE(asker.texts, QStringList({UpdateInBackgroundText(), message}));
        QCOMPARE(asker.icons, QList<BoxIcon>({BoxIcon::Information, icon}));
        if (earlierArchive) {
            QCOMPARE(ReleaseSigner::Read(site.Program("Zamo_Update.zip")), std::string("left by an earlier run"));
            QCOMPARE(FilesIn(site.Program()), QStringList({"Zamo_Update.zip", "conf.ocx", "sys"}));
        } else {
            QCOMPARE(FilesIn(site.Program()), QStringList({"conf.ocx", "sys"}));
        }
    }

    void aStalledServerFailsTheDownload() {
        Site site(test::FtpStall::Downloads);
        QVERIFY(site.ok());
        const std::string archive = ArchiveBytes(1 << 20);
        ReleaseSigner::Write(site.Kelda("Zamo_Exe.zip"), archive);
        UpdaterSetup setup = site.Setup("2.1");
        // A 2-second stall timeout makes the failure arrive quickly against the stalling server.
        setup.options.stallTimeoutSeconds = 2;
        // The manifest is parsed here, never fetched, and handed straight to an UpdateWindow built
        // directly rather than through OfferNewerRelease.
        const auto release = ParseReleaseManifest(ReleaseSigner::ManifestFor("2.2", archive));
        QVERIFY(release);
        RecordingAsker asker;
        UpdateWindow window(setup, *release, asker);
        QTest::mouseClick(window.findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QCOMPARE(asker.texts, QStringList({UpdateInBackgroundText(), UpdateFailedText()}));
        QCOMPARE(asker.icons, QList<BoxIcon>({BoxIcon::Information, BoxIcon::Information}));
        // The listing holds only conf.ocx: no sys folder, no archive and no download temporaries.
        QCOMPARE(FilesIn(site.Program()), QStringList({"conf.ocx"}));
    }

    void theArchiveGoesToTheWorkFolderNamedInTheBox() {
        Site site;
        QVERIFY(site.ok());
        const std::string archive = ArchiveBytes(5000);
        QVERIFY(site.Publish("2.2", archive));
        test::ScratchDir data;
        UpdaterSetup setup = site.Setup("2.1");
        // The work folder is a separate scratch folder, so the box's path, the archive and the sys
        // folder are all expected there and not in the program folder.
        setup.workFolder = data.path().string();
        RecordingAsker asker;
        const auto window = OfferNewerRelease(setup, asker);
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        const std::string path = data / "Zamo_Update.zip";
        QCOMPARE(asker.texts.value(1), UpdateDownloadedText(QString::fromStdString(path)));
        QVERIFY(ReleaseSigner::Read(path) == archive);
        QCOMPARE(FilesIn(site.Program()), QStringList({"conf.ocx"}));
        QCOMPARE(FilesIn(data.path().string()), QStringList({"Zamo_Update.zip", "sys"}));
    }

    void aReleaseMadeByTheReleaseScriptIsDownloaded() {
        Site site;
        QVERIFY(site.ok());
        test::ScratchDir built;
        // A built program folder at version 2.5, holding a run's output under zp that must stay
        // out of the archive.
        ReleaseSigner::Write(built / "conf.ocx", "2.5\n");
        ReleaseSigner::Write(built / "zamo", ArchiveBytes(4000));
        ReleaseSigner::Write(built / "bk/frame.png", "frame");
        ReleaseSigner::Write(built / "zp/output.jpg", "a run's output");
        // Every path is wrapped in single quotes, and the script's standard output is discarded.
        const std::string command = std::string("'") + ZAMO_PUBLISH_SCRIPT + "' --program-dir '" +
                                    built.path().string() + "' --key '" + site.signer().secretKeyPath() +
                                    "' --pub '" + site.signer().publicKeyPath() + "' --out '" + site.Kelda("") +
                                    "' >/dev/null";
        QCOMPARE(std::system(command.c_str()), 0);
        RecordingAsker asker;
        // The installed version 2.4 is older than the 2.5 the script published, so a window is
        // offered.
        const auto window = OfferNewerRelease(site.Setup("2.4"), asker);
        QVERIFY(window);
        QTest::mouseClick(window->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        QCOMPARE(asker.texts.value(1), UpdateDownloadedText(QString::fromStdString(site.Program("Zamo_Update.zip"))));
        QVERIFY(ReleaseSigner::Read(site.Program("Zamo_Update.zip")) == ReleaseSigner::Read(site.Kelda("Zamo_Exe.zip")));
        // The published ver.ini starts with the 2.5 read from the built folder's conf.ocx.
        QVERIFY(ReleaseSigner::Read(site.Kelda("ver.ini")).starts_with("2.5\n"));
        // The archive holds the program, not what a run left in the folder.
        const std::string listing =
            "python3 -c 'import sys, zipfile; print(*zipfile.ZipFile(sys.argv[1]).namelist(), sep=\"\\n\")' '" +
            site.Program("Zamo_Update.zip") + "' > '" + site.Program("listing.txt") + "'";
        QCOMPARE(std::system(listing.c_str()), 0);
        QStringList entries =
            QString::fromStdString(ReleaseSigner::Read(site.Program("listing.txt"))).split('\n', Qt::SkipEmptyParts);
        entries.sort();
        // zp/output.jpg is absent, while bk/frame.png, conf.ocx and zamo are packed.
        QCOMPARE(entries, QStringList({"bk/frame.png", "conf.ocx", "zamo"}));
    }
};

// QTEST_MAIN creates the application object and runs each private slot, feeding every _data slot's
// rows to the slot of the same name.
QTEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
