/*
 * Checks ImageFromPixels, which turns an RgbaPixels buffer into a QImage. The buffer holds a
 * width, a height, then four bytes per pixel in red, green, blue, alpha order, row by row. The
 * tests check each channel, that an all-opaque buffer gives an image without an alpha channel,
 * that the image keeps its own copy of the pixels, and that a buffer too short for its size gives
 * a null image.
 */
#include <QTest>

#include "platform/pixels_image.h"

using namespace zamo;

// The engine's buffers become the window's pictures pixel for pixel.
class PixelsImageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPixelKeepsItsChannels() {
        // 2 x 2: red, green / blue, half-transparent white.
        const RgbaPixels pixels{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}};
        const QImage image = ImageFromPixels(pixels);
        QCOMPARE(image.size(), QSize(2, 2));
        QCOMPARE(image.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(1, 0), QColor(0, 255, 0));
        QCOMPARE(image.pixelColor(0, 1), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(1, 1), QColor(255, 255, 255, 128));
        QVERIFY(image.hasAlphaChannel());
    }

    void anOpaquePictureHasNoAlphaChannel() {
        const QImage image = ImageFromPixels(RgbaPixels{1, 2, {9, 8, 7, 255, 1, 2, 3, 255}});
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(image.pixelColor(0, 1), QColor(1, 2, 3));
    }

    void theImageOwnsItsMemory() {
        RgbaPixels pixels{1, 1, {1, 2, 3, 255}};
        const QImage image = ImageFromPixels(pixels);
        // Overwriting the buffer after conversion must leave the image unchanged, so the image
        // cannot share the vector's storage.
        pixels.rgba.assign(4, 0);
        QCOMPARE(image.pixelColor(0, 0), QColor(1, 2, 3));
    }

    void aBufferShorterThanItsSizeIsNoPicture() {
        // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 is one byte short. A default buffer
        // has no pixels at all.
        QVERIFY(ImageFromPixels(RgbaPixels{2, 2, std::vector<std::uint8_t>(15)}).isNull());
        QVERIFY(ImageFromPixels(RgbaPixels{}).isNull());
    }
};

QTEST_GUILESS_MAIN(PixelsImageTest)
#include "pixels_image_test.moc"
