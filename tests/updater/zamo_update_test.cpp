// The zamo-update program itself, copied into a program folder of the
// test's own with conf.ocx, sys/hosted.ini naming a real FTP server on
// 127.0.0.1 and sys/update.pub holding a key made by minisign.

#include "test_pictures.h"  // the image library's headers before Qt's

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "ftp_server.h"
#include "release_signer.h"
#include "updater/update_check.h"

using namespace zamo;
using test::ReleaseSigner;

namespace {

// Builds a throwaway installation of the updater for each test: four scratch folders (the FTP
// root, the program folder, the key and log folder, and a runtime home), a signer whose public key
// goes into the program folder, and a local FTP server that logs every command it receives.
// Publish writes the installed version into conf.ocx and places a signed archive and manifest on
// the server. Start then runs the copied program with the offscreen platform and the scratch home.
// The tests judge the updater only by its exit and by which files it asked the server for, read
// back from the command log.
class Installation {
public:
    // The initialiser list uses keys_ and serverRoot_, which works because members are built in
    // declaration order and the four ScratchDir members come before signer_ and server_. The
    // server logs into keys_, the same file Commands reads back.
    Installation() : signer_(keys_ / "release"),
                     server_({.root = serverRoot_.path().string(),
                              .users = {{kHostedUser, kHostedPassword}},
                              .commandLog = keys_ / "commands.log"}) {
        const QString program = QString::fromStdString(program_.path().string());
        // ok() reports this result, so a failed copy stops a test at its first QVERIFY rather than
        // at a program that cannot start. Start runs this same file name from the program folder.
        copied_ = QFile::copy(ZAMO_UPDATE_PATH, program + "/zamo-update");
        // host= points the updater at this test's server. It needs server_ already built, and it
        // is, because the constructor body runs after every member.
        ReleaseSigner::Write(program_ / "sys/hosted.ini",
                             "[Hosted]\nhost=" + server_.host() + "\nhostedWebAddress=http://space.test/\n");
        ReleaseSigner::Write(program_ / "sys/update.pub", signer_.publicKeyText());
        // XDG_RUNTIME_DIR is expected to be a folder that only its owner may enter, so the folder
        // Start hands over gets owner read, write and execute and nothing more.
        QDir().mkpath(QString::fromStdString(runtime_ / "run"));
        QFile::setPermissions(QString::fromStdString(runtime_ / "run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool ok() const { return copied_ && signer_.ok(); }

    // Sets up one release. The installed version goes into conf.ocx as a single line, and the
    // archive is a short text that differs for each published version. A manifest is built from
    // both, then signed and placed beside them. Returns the signer's result so each test can
    // QVERIFY it.
    bool Publish(const std::string& installed, const std::string& published) {
        ReleaseSigner::Write(program_ / "conf.ocx", installed + "\n");
        const std::string archive = "archive of " + published;
        ReleaseSigner::Write(serverRoot_ / "wwwroot/Kelda/Zamo_Exe.zip", archive);
        return signer_.Publish(serverRoot_ / "wwwroot/Kelda", ReleaseSigner::ManifestFor(published, archive),
                               "version:" + published);
    }
    // Called after Publish, so the release on the server stays signed with the real key while the
    // program folder holds no key at all.
    void BreakKeyFile() { ReleaseSigner::Write(program_ / "sys/update.pub", "no key here\n"); }

    // Starts the program as zamo does: no arguments, its own folder as the program folder.
    void Start(QProcess& process) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // HOME and XDG_RUNTIME_DIR both point into runtime_, so each Installation gives the
        // program per-user folders of its own.
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_ / "run"));
        env.insert("HOME", QString::fromStdString(runtime_.path().string()));
        process.setProcessEnvironment(env);
        process.start(QString::fromStdString(program_ / "zamo-update"), {});
    }

    // Reads the whole log on every call, so polling it, as aSecondUpdaterEndsAtOnce does, sees
    // commands that arrived since the last call.
    QString Commands() const { return QString::fromStdString(ReleaseSigner::Read(keys_ / "commands.log")); }
    QStringList ProgramFiles() const { return QDir(QString::fromStdString(program_.path().string())).entryList(QDir::Files); }

private:
    // Destroyed in reverse order of these declarations, so server_ and signer_ are gone before the
    // folders they use are removed.
    test::ScratchDir serverRoot_;
    test::ScratchDir program_;
    test::ScratchDir keys_;
    test::ScratchDir runtime_;
    ReleaseSigner signer_;
    test::FtpServer server_;
    bool copied_ = false;
};

}  // namespace

class ZamoUpdateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The installed and published versions are equal. The updater fetches the signature of
    // ver.ini, never touches the archive and exits with code 0.
    void endsAfterTheCheckWhenNothingIsNewer() {
        Installation installation;
        QVERIFY(installation.ok());
        QVERIFY(installation.Publish("2.2", "2.2"));
        QProcess updater;
        installation.Start(updater);
        QVERIFY(updater.waitForFinished(60000));
        QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
        QCOMPARE(updater.exitCode(), 0);
        QVERIFY(installation.Commands().contains("<- RETR ver.ini.minisig\n"));
        QVERIFY(!installation.Commands().contains("Zamo_Exe.zip"));
    }

    // The release is newer (2.1 installed, 2.2 published), so the missing retrievals can only come
    // from the key file that holds no key.
    void aKeyFileWithoutAKeyTrustsNothing() {
        Installation installation;
        QVERIFY(installation.ok());
        QVERIFY(installation.Publish("2.1", "2.2"));
        installation.BreakKeyFile();
        QProcess updater;
        installation.Start(updater);
        QVERIFY(updater.waitForFinished(60000));
        QCOMPARE(updater.exitCode(), 0);
        QVERIFY(!installation.Commands().contains("RETR"));
    }

    void aSecondUpdaterEndsAtOnce() {
        Installation installation;
        QVERIFY(installation.ok());
        QVERIFY(installation.Publish("2.1", "2.2"));
        QProcess first;
        installation.Start(first);
        // The first one has checked and now asks.
        QTRY_VERIFY_WITH_TIMEOUT(installation.Commands().contains("<- RETR ver.ini.minisig\n"), 60000);
        QProcess second;
        installation.Start(second);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        // The trailing newline keeps "RETR ver.ini.minisig" out of this count. A single retrieval
        // of ver.ini means the second updater ended without checking.
        QCOMPARE(installation.Commands().count("<- RETR ver.ini\n"), 1);
        // The second updater ended while the first is still running. That is what the test means
        // by ending at once.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished();
        // Checked after the first updater is killed: it left no Zamo_Update.zip in the program
        // folder.
        QVERIFY(!installation.ProgramFiles().contains("Zamo_Update.zip"));
    }
};

// QTEST_GUILESS_MAIN creates only a QCoreApplication, which is enough for QProcess and the polling
// macros.
QTEST_GUILESS_MAIN(ZamoUpdateTest)
#include "zamo_update_test.moc"
