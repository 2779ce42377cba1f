// Dropped picture data: the file name and the BMP written for it.

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTime>

#include <gtest/gtest.h>

#include "list/drop_files.h"
#include "test_pictures.h"

namespace zamo {
namespace {

// DroppedPictureName builds the path from the folder, "/tempWL" and the two-digit day, hour,
// minute and second, then ".bmp". Month and year never appear, so 2024-03-08 14:30:05 gives
// tempWL08143005. Single digits are zero-padded, so midnight on the 1st gives 01000000.
TEST(DroppedPictureName, DayHourMinuteSecond) {
    struct Case {
        QDateTime now;
        QString expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 8), QTime(14, 30, 5)), "/u/user/tempWL08143005.bmp"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), "/u/user/tempWL31235959.bmp"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)), "/u/user/tempWL01000000.bmp"},
    };
    for (const Case& c : cases) EXPECT_EQ(DroppedPictureName("/u/user", c.now), c.expected);
}

// The picture is red and opaque except for one fully transparent corner pixel. It must read back
// white while red stays red, so transparency is laid onto white before the BMP is written.
TEST(SaveDroppedPicture, WritesABmpWithTransparencyOnWhite) {
    test::ScratchDir dir;
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(3, 2, Qt::transparent);
    const QString path = QString::fromStdString(dir / "tempWL01020304.bmp");
    ASSERT_TRUE(SaveDroppedPicture(image, path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first two bytes must be "BM", so the file's contents are a real BMP and not only its
    // name.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    file.close();
    // The format is given explicitly, so the check does not rest on the file's extension.
    const QImage back(path, "BMP");
    ASSERT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(back.pixelColor(3, 2), QColor(255, 255, 255));
}

TEST(SaveDroppedPicture, FailsWithoutWritingForNoImageOrNoFolder) {
    test::ScratchDir dir;
    const QString path = QString::fromStdString(dir / "a.bmp");
    // A null QImage fails before anything is written; no file is left behind.
    EXPECT_FALSE(SaveDroppedPicture(QImage(), path));
    EXPECT_FALSE(QFile::exists(path));
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // A folder that does not exist makes the save fail; it is not created.
    EXPECT_FALSE(SaveDroppedPicture(image, QString::fromStdString(dir / "missing/a.bmp")));
}

// Dropped paths (and the command line's): pictures as they are, folders as
// their pictures, in the order given; nothing else.
TEST(DroppedPictures, PicturesAndTheFoldersPictures) {
    // Only shop/b.png, shop/A.jpg, shop/inner/d.jpg and one.gif have picture extensions; c.txt and
    // notes.doc test the filter.
    test::ScratchDir dir;
    const QString root = QString::fromStdString(dir.path().string());
    ASSERT_TRUE(QDir(root).mkpath("shop/inner"));
    for (const char* name : {"shop/b.png", "shop/A.jpg", "shop/c.txt", "shop/inner/d.jpg", "one.gif", "notes.doc"})
        test::WriteText((root + "/" + name).toStdString(), "x");

    // The empty string and notes.doc are dropped. shop expands to its pictures without descending
    // into inner. empty-name.tiff is kept although it was never written, so a picture path is
    // judged by its name alone.
    const QStringList dropped = {root + "/one.gif",         root + "/shop",      root + "/notes.doc", "",
                                 root + "/empty-name.tiff", root + "/shop/inner"};
    // Within shop, A.jpg precedes b.png, so the folder's pictures are ordered without regard to
    // case.
    const QStringList expected = {root + "/one.gif", root + "/shop/A.jpg", root + "/shop/b.png",
                                  root + "/empty-name.tiff", root + "/shop/inner/d.jpg"};
    EXPECT_EQ(DroppedPictures(dropped), expected);
    // A non-picture name reached through ".." and a folder that does not exist both contribute
    // nothing.
    EXPECT_TRUE(DroppedPictures({root + "/shop/inner/../../notes.doc", root + "/missing-folder"}).isEmpty());
}

}  // namespace
}  // namespace zamo
