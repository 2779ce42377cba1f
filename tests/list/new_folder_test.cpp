// Names of the chooser's new folders.

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include "list/new_folder.h"
#include "test_pictures.h"

namespace zamo {
namespace {

// The existence test is passed in as a function. The plain name comes first, then "( 2)", "( 3)"
// and so on, and the first free one is taken. A free plain name wins even when "( 2)" is taken,
// and the root "/" gets no doubled separator.
TEST(NewFolderName, FirstFreeName) {
    struct Case {
        QString base;
        QSet<QString> existing;
        QString expected;
    };
    const Case cases[] = {
        {"/pics", {}, "/pics/新建文件夹"},
        {"/pics", {"/pics/新建文件夹", "/pics/新建文件夹( 2)"}, "/pics/新建文件夹( 3)"},
        {"/pics", {"/pics/新建文件夹( 2)"}, "/pics/新建文件夹"},
        {"/", {}, "/新建文件夹"},
        {"/", {"/新建文件夹"}, "/新建文件夹( 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewFolderName(c.base, [&](const QString& p) { return c.existing.contains(p); }), c.expected)
            << c.base.toStdString();
    }
}

TEST(NewFolderName, GivesUpWhenTheCounterReaches32767) {
    // Every candidate but "( 32766)" exists, so the search reaches that last counter and returns
    // it.
    EXPECT_EQ(NewFolderName("/d", [](const QString& p) { return p != "/d/新建文件夹( 32766)"; }),
              "/d/新建文件夹( 32766)");
    // When only "( 32767)" would be free, the counter has passed its limit and an empty QString
    // signals failure.
    EXPECT_EQ(NewFolderName("/d", [](const QString& p) { return p != "/d/新建文件夹( 32767)"; }), QString());
}

// NewFolderPath asks the real file system. A folder holds the plain name and an ordinary file
// holds "( 2)", and both count as taken, giving "( 3)".
TEST(NewFolderPath, FilesAndFoldersBothTakeTheName) {
    test::ScratchDir dir;
    const QString base = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(QDir(base).mkdir("新建文件夹"));
    QFile file(base + "/新建文件夹( 2)");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(NewFolderPath(base), base + "/新建文件夹( 3)");
}

}  // namespace
}  // namespace zamo
