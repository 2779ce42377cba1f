/*
 * Tests where the program reads its data and where it writes. DataFolderOf maps an installed bin
 * folder to <prefix>/share/zamo and maps a build's program folder to itself. IsInstalledDataFolder
 * tells the two apart. WorkingRoot and DefaultOutputFolder keep working files in a plain writable
 * folder, but send an installation to the per-user QStandardPaths locations even when it is
 * writable.
 */
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/data_folder.h"
#include "platform/program_folder.h"

using namespace zamo;

// The data and working folders of a build's program folder and of an
// installation laid out as <prefix>/bin and <prefix>/share/zamo.
class ProgramFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode points QStandardPaths at scratch per-user folders, so the expected locations never
    // touch the real user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void anInstalledProgramReadsShareZamo() {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath("bin"));
        QVERIFY(QDir(prefix.path()).mkpath("share/zamo/bk"));
        // The program folder is prefix/bin; its data must be found beside it under share/zamo, not
        // in bin.
        const auto data = DataFolderOf(prefix.filePath("bin").toStdString());
        QCOMPARE(QString::fromStdString(data.string()), prefix.filePath("share/zamo"));
        QVERIFY(IsInstalledDataFolder(data));
    }

    void aProgramFolderReadsItself() {
        QTemporaryDir build;
        QVERIFY(QDir(build.path()).mkpath("bin/bk"));
        const std::string bin = build.filePath("bin").toStdString();
        QCOMPARE(DataFolderOf(bin).string(), bin);
        QVERIFY(!IsInstalledDataFolder(bin));
    }

    void anInstallationWritesOnlyInThePerUserFolders() {
        // Writable (as for root), yet never written: it is an installation.
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath("share/zamo"));
        const QString data = prefix.filePath("share/zamo");
        QCOMPARE(WorkingRoot(data), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
        QCOMPARE(DefaultOutputFolder(data),
                 QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath("zp"));
        // The prefix is writable in this test, yet the working root must lie outside it: the
        // share/zamo layout alone decides this.
        QVERIFY(!WorkingRoot(data).startsWith(prefix.path()));
    }

    void aWritableProgramFolderHoldsTheWorkingFolders() {
        QTemporaryDir dir;
        // A writable folder that is not an installation is its own working root, with the output
        // in its zp subfolder.
        QCOMPARE(WorkingRoot(dir.path()), dir.path());
        QCOMPARE(DefaultOutputFolder(dir.path()), dir.filePath("zp"));
    }
};

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "program_folder_test.moc"
