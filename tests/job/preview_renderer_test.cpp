/*
 * Tests PreviewRenderer, which renders pictures on a worker after StartEngine and reports each
 * result with the number Request returned for it. Requests overtaken by newer ones are dropped, so
 * only the newest picture reaches the rendered signal; a size measurement, asked for by Request's
 * third argument, follows on the measured signal. Each test writes solid-colour pictures into a
 * temporary folder owned by the test object.
 */
#include "job/preview_renderer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "engine/engine_runtime.h"
#include "test_pictures.h"

using namespace zamo;

class PreviewRendererTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    // Writes a solid picture of the given size and colour and returns its path, so every request
    // reads a real file.
    std::string Picture(const char* name, test::Rgb colour, int w, int h) {
        const std::string path = dir_.filePath(name).toStdString();
        test::Solid(w, h, colour).write_to_file(path.c_str());
        return path;
    }

private Q_SLOTS:
    // The engine must be started before any renderer renders.
    void initTestCase() { QVERIFY(StartEngine("preview-test", 1)); }

    void onlyTheNewestRequestIsDelivered() {
        PreviewRenderer renderer;
        QSignalSpy spy(&renderer, &PreviewRenderer::rendered);
        JobSettings job;
        job.sizeMode = kOriginalSize;
        std::vector<std::string> paths;
        // Widths 400 to 407 keep each of these pictures distinct from the last one's 123×45.
        for (int i = 0; i < 8; ++i)
            paths.push_back(Picture(qPrintable(QString("p%1.png").arg(i)), test::kRed, 400 + i, 300));
        const std::string last = Picture("last.png", test::kBlue, 123, 45);
        for (const std::string& p : paths) renderer.Request(job, p);
        // The returned number is what the delivered picture must carry.
        const quint64 newest = renderer.Request(job, last);

        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 10000);
        QTest::qWait(300);  // anything stale would have arrived by now
        QCOMPARE(spy.size(), 1);
        const auto picture = spy.takeFirst().at(0).value<PreviewPicture>();
        QCOMPARE(picture.request, newest);
        QCOMPARE(picture.path, last);
        QCOMPARE(picture.pixels.width, 123);
        QCOMPARE(picture.pixels.height, 45);
        // Four RGBA bytes per pixel: 123·45·4 = 22140 bytes.
        QCOMPARE(int(picture.pixels.rgba.size()), 123 * 45 * 4);
        QCOMPARE(int(picture.pixels.rgba[2]), 255);  // blue
        QCOMPARE(int(picture.pixels.rgba[3]), 255);  // opaque
    }

    // The size figure comes after the picture, for the newest request only,
    // and only when it is asked for.
    void theFileSizeIsMeasuredForTheNewestRequest() {
        PreviewRenderer renderer;
        QSignalSpy pictures(&renderer, &PreviewRenderer::rendered);
        QSignalSpy sizes(&renderer, &PreviewRenderer::measured);
        JobSettings job;
        job.sizeMode = kOriginalSize;
        job.outputFormat = "PNG";
        const std::string path = Picture("measured.png", test::kGreen, 64, 48);
        // This first request asks for no size, so it adds nothing to the measured spy.
        renderer.Request(job, path);
        QTRY_VERIFY_WITH_TIMEOUT(!pictures.isEmpty(), 10000);

        job.maxKB = 50;
        // Five PNG requests with a 50 KB limit are overtaken by the JPG one, so none of them may
        // be measured.
        for (int i = 0; i < 5; ++i) renderer.Request(job, path, true);
        job.outputFormat = "JPG";
        const quint64 newest = renderer.Request(job, path, true);
        // The worker posts in order, so anything stale would have come before the newest.
        QTRY_VERIFY_WITH_TIMEOUT(!sizes.isEmpty() && sizes.last().at(0).value<quint64>() == newest, 10000);
        QCOMPARE(sizes.size(), 1);
        QCOMPARE(sizes.first().at(0).value<quint64>(), newest);
        const auto size = sizes.first().at(1).value<EncodedSize>();
        QVERIFY(size.fits);
        QCOMPARE(size.format, std::string("JPG"));
        QCOMPARE(size.maxKB, 50);
        // The figure carries the format, limit and quality of the newest request, and its bytes
        // fit under 50·1024.
        QCOMPARE(size.quality, 80);
        QVERIFY(size.bytes > 0 && size.bytes <= 50 * 1024);
    }

    void brokenPictureComesBackAsAnError() {
        PreviewRenderer renderer;
        QSignalSpy spy(&renderer, &PreviewRenderer::rendered);
        // A path that does not exist still yields a rendered picture, carrying an error whose code
        // is kFileNotFound.
        renderer.Request(JobSettings{}, dir_.filePath("missing.jpg").toStdString());
        QTRY_VERIFY_WITH_TIMEOUT(!spy.isEmpty(), 10000);
        const auto picture = spy.takeFirst().at(0).value<PreviewPicture>();
        QVERIFY(picture.error.has_value());
        QCOMPARE(picture.error->code, int(kFileNotFound));
    }
};

// QTEST_GUILESS_MAIN runs the tests without a widget application, since no window is needed.
QTEST_GUILESS_MAIN(PreviewRendererTest)
#include "preview_renderer_test.moc"
