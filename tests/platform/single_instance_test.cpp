/*
 * Checks that a SingleInstance lock on one file admits one holder at a time and is freed when its
 * holder is destroyed. It also checks that MakeWorkingFolders creates the zp, user and sys folders
 * under a writable working root.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/program_folder.h"
#include "platform/single_instance.h"

using namespace zamo;

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondInstanceIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        const QString lock = dir.filePath("zamo.lock");
        {
            SingleInstance first(lock);
            QVERIFY(first.acquired());
            SingleInstance second(lock);
            QVERIFY(!second.acquired());
        }
        // The inner scope destroyed both objects, which must release the lock for the next holder.
        SingleInstance again(lock);
        QVERIFY(again.acquired());
    }

    void workingFoldersAreMadeWhereTheyCanBe() {
        QTemporaryDir dir;
        QCOMPARE(WorkingRoot(dir.path()), dir.path());
        QVERIFY(MakeWorkingFolders(dir.path()));
        for (const char* name : {"zp", "user", "sys"}) QVERIFY(QFileInfo(dir.filePath(name)).isDir());
        // A folder that does not exist cannot serve as its own working root, so WorkingRoot picks
        // another place.
        QVERIFY(WorkingRoot(dir.filePath("missing")) != dir.filePath("missing"));
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "single_instance_test.moc"
