// The camera window with real widgets, a real video sink and real files: the
// frames are the test's, fed where a camera would deliver them.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <span>

#include "capture/capture_window.h"
#include "capture/frame_source.h"
#include "capture/snapshot_file.h"
#include "engine/bmp_codec.h"
#include "fed_frames.h"
#include "widget_lookup.h"

using namespace zamo;

namespace {

// The title that every message box from the window must carry.
const QString kTitle = QStringLiteral("Zamo图片批处理1.0版");
// A fixed clock value given to every window through SetClock, so snapshot names are predictable;
// it yields Cap08142530.bmp.
const QDateTime kEighth(QDate(2026, 3, 8), QTime(14, 25, 30));

// A frame whose every pixel differs from its neighbours: red counts the
// columns, green the rows, blue is the frame's own.
QImage Pattern(int blue) {
    // Red is x (0 to 159) and green is 2y (0 to 238), so every pixel in the 160 x 120 frame is
    // distinct and a shifted or flipped save would be caught. The centre pixel (80, 60) is
    // qRgb(80, 120, blue).
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y * 2, blue));
    return image;
}

// The first pixel of the BMP file at `path` that differs from `expected`, or
// an empty text when all match and the file has 24 bits per pixel.
QString DiffersFrom(const QString& path, const QImage& expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("cannot open ") + path;
    const QByteArray bytes = file.readAll();
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // Bytes 28 and 29 of a BMP file hold the little-endian bits-per-pixel field of its info
    // header, and a file shorter than 30 bytes cannot contain it.
    if (bytes.size() < 30 || (data[28] | data[29] << 8) != 24) return QStringLiteral("not a 24-bit bitmap");
    BmpPixels pixels;
    if (DecodeBmp(data, 1u << 24, pixels) != BmpStatus::Ok) return QStringLiteral("does not decode");
    if (pixels.width != expected.width() || pixels.height != expected.height() || pixels.bands != 3)
        return QStringLiteral("size %1 x %2").arg(pixels.width).arg(pixels.height);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            // Decoded pixels are three bytes each in red, green, blue order, row after row, and
            // the first mismatch is reported with its position and values.
            const std::uint8_t* p = &pixels.data[(std::size_t(y) * pixels.width + x) * 3];
            const QRgb e = expected.pixel(x, y);
            if (p[0] != qRed(e) || p[1] != qGreen(e) || p[2] != qBlue(e))
                return QStringLiteral("pixel %1,%2 is %3 %4 %5").arg(x).arg(y).arg(p[0]).arg(p[1]).arg(p[2]);
        }
    return {};
}

// A file that was there before the window opened.
bool WriteEarlier(QFile& file) {
    // Creates the parent folders first, since the test folders do not exist yet. It writes seven
    // bytes so later reads can prove the file was left untouched.
    if (!QDir().mkpath(QFileInfo(file).path()) || !file.open(QIODevice::WriteOnly)) return false;
    const bool written = file.write("earlier") == 7;
    file.close();
    return written;
}

// The raw camera pointer stays usable only as long as window holds the CaptureWindow that owns it.
struct Opened {
    FedFrames* camera;  // owned by the window
    std::unique_ptr<CaptureWindow> window;
    QPushButton* button(const char* name) const { return Control<QPushButton>(window.get(), name); }
    QWidget* live() const { return Control<QWidget>(window.get(), "Picture2"); }
    QWidget* snapshot() const { return Control<QWidget>(window.get(), "Picture1"); }
};

// Opens and shows a CaptureWindow over a FedFrames camera with the given camera names, one camera
// by default; with the fixed clock, a snapshot name depends only on what the folder already holds.
Opened Open(const QString& userFolder, QStringList cameras = {QStringLiteral("测试摄像头")}) {
    auto camera = std::make_unique<FedFrames>(std::move(cameras));
    // The raw pointer is taken before the unique_ptr is moved into the window.
    FedFrames* fed = camera.get();
    auto window = std::make_unique<CaptureWindow>(std::move(camera), userFolder, kTitle);
    window->SetClock([] { return kEighth; });
    window->show();
    return {fed, std::move(window)};
}

}  // namespace

class CaptureWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void takeRetakeAnyNumberOfTimesThenConfirmSavesTheLastFrame() {
        const QString user = dir_.filePath("confirm/user");
        Opened o = Open(user);
        QCOMPARE(o.window->windowTitle(), QStringLiteral("摄像头拍照"));
        QVERIFY(o.button("cmdOK")->isDefault());
        // started records the index of each camera started, and opening the window starts camera 0
        // at once.
        QCOMPARE(o.camera->started, QList<int>{0});
        // Nothing to take before the first frame, nothing to confirm before a snapshot.
        QVERIFY(!o.button("Command1")->isEnabled());
        QVERIFY(!o.button("cmdOK")->isEnabled());

        // Three take and retake rounds with different blue values: each take hides the live view,
        // enables confirming and moves focus to cmdOK, and each retake with Command2 reverses
        // that.
        for (int blue : {10, 60, 110}) {
            o.camera->Feed(Pattern(blue));
            QVERIFY(o.button("Command1")->isEnabled());
            // The keyboard is ready to take: Space on "拍照", then Enter on "确定".
            QCOMPARE(o.window->focusWidget(), o.button("Command1"));
            QVERIFY(!o.button("cmdOK")->isEnabled());
            QTest::mouseClick(o.button("Command1"), Qt::LeftButton);
            QVERIFY(!o.live()->isVisible());
            QVERIFY(o.button("cmdOK")->isEnabled());
            QCOMPARE(o.window->focusWidget(), o.button("cmdOK"));
            QVERIFY(!o.button("Command1")->isEnabled());
            QTest::mouseClick(o.button("Command2"), Qt::LeftButton);
            QVERIFY(o.live()->isVisible());
            QVERIFY(!o.button("cmdOK")->isEnabled());
        }
        // The fourth frame, blue 200, is the one that must end up saved.
        const QImage c = Pattern(200);
        o.camera->Feed(c);
        QTest::mouseClick(o.button("Command1"), Qt::LeftButton);

        // The snapshot box shows C: its centre is C's centre, up to smoothing.
        const QImage shown = o.snapshot()->grab().toImage();
        // Pattern's centre is qRgb(80, 120, 200); a difference of up to 3 per channel is allowed
        // because the box scales the frame.
        const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        QVERIFY2(std::abs(qRed(centre) - 80) <= 3 && std::abs(qGreen(centre) - 120) <= 3 &&
                     std::abs(qBlue(centre) - 200) <= 3,
                 qPrintable(QColor(centre).name()));

        QSignalSpy finished(o.window.get(), &QDialog::finished);
        QTest::mouseClick(o.button("cmdOK"), Qt::LeftButton);
        // finished may already have fired during the click or may come later from the event loop,
        // so either is accepted.
        QVERIFY(finished.count() == 1 || finished.wait());
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        // Cap is followed by day 08, then 14, 25 and 30 for the time, two digits each.
        QCOMPARE(o.window->savedPath(), user + "/Cap08142530.bmp");
        QCOMPARE(DiffersFrom(o.window->savedPath(), c), QString());
        // The folder holds only the saved file, hidden files included, so nothing temporary is
        // left behind.
        QCOMPARE(QDir(user).entryList(QDir::Files | QDir::Hidden), QStringList{"Cap08142530.bmp"});
        // Confirming stops the camera.
        QVERIFY(!o.camera->running());
    }

    void cancelAfterASnapshotLeavesTheFolderAlone() {
        const QString user = dir_.filePath("cancel/user");
        // A file already holds the name the fixed clock gives, and cancelling must neither replace
        // nor remove it.
        QFile earlier(user + "/Cap08142530.bmp");
        QVERIFY(WriteEarlier(earlier));

        Opened o = Open(user);
        o.camera->Feed(Pattern(30));
        QTest::mouseClick(o.button("Command1"), Qt::LeftButton);
        QTest::mouseClick(o.button("cmdNO"), Qt::LeftButton);
        QCOMPARE(o.window->result(), int(QDialog::Rejected));
        QVERIFY(!o.window->isVisible());
        QVERIFY(o.window->savedPath().isEmpty());
        QVERIFY(!o.camera->running());
        QCOMPARE(QDir(user).entryList(QDir::Files | QDir::Hidden), QStringList{"Cap08142530.bmp"});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    // The name keeps no month or year: an earlier snapshot with the same
    // day and time is never overwritten.
    void aTakenNameGetsANumber() {
        const QString user = dir_.filePath("taken/user");
        QFile earlier(user + "/Cap08142530.bmp");
        QVERIFY(WriteEarlier(earlier));

        Opened o = Open(user);
        const QImage c = Pattern(90);
        o.camera->Feed(c);
        QTest::mouseClick(o.button("Command1"), Qt::LeftButton);
        QSignalSpy finished(o.window.get(), &QDialog::finished);
        QTest::mouseClick(o.button("cmdOK"), Qt::LeftButton);
        QVERIFY(finished.count() == 1 || finished.wait());
        // The taken name gets -2 before the extension; the data rows below give -3 when -2 is
        // taken too.
        QCOMPARE(o.window->savedPath(), user + "/Cap08142530-2.bmp");
        QCOMPARE(DiffersFrom(o.window->savedPath(), c), QString());
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    void snapshotNames_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        // Each row gives SnapshotName a folder, a time and the names that already exist; the
        // result joins folder and file name with '/'.
        QTest::newRow("the 8th at 14:25:30") << kEighth << QStringList{} << "u/Cap08142530.bmp";
        QTest::newRow("the 3rd at 09:05:07") << QDateTime(QDate(2026, 11, 3), QTime(9, 5, 7)) << QStringList{}
                                             << "u/Cap03090507.bmp";
        QTest::newRow("taken") << kEighth << QStringList{"u/Cap08142530.bmp"} << "u/Cap08142530-2.bmp";
        QTest::newRow("taken twice") << kEighth << QStringList{"u/Cap08142530.bmp", "u/Cap08142530-2.bmp"}
                                     << "u/Cap08142530-3.bmp";
        // One second later the base name differs, so no number is added even though the earlier
        // name is taken.
        QTest::newRow("another second is free") << kEighth.addSecs(1) << QStringList{"u/Cap08142530.bmp"}
                                                 << "u/Cap08142531.bmp";
    }
    void snapshotNames() {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        // The predicate answers from the row's list, so no files are touched.
        QCOMPARE(SnapshotName("u", now, [&](const QString& n) { return taken.contains(n); }), name);
    }

    void noCameraOrACameraErrorIsReported_data() {
        QTest::addColumn<QStringList>("cameras");
        QTest::addColumn<bool>("fails");
        // With no cameras the error must show at once. With a camera, a frame first enables taking
        // and then Fail() reports an error.
        QTest::newRow("no video input") << QStringList{} << false;
        QTest::newRow("the camera reports an error") << QStringList{"测试摄像头"} << true;
    }
    void noCameraOrACameraErrorIsReported() {
        QFETCH(QStringList, cameras);
        QFETCH(bool, fails);
        Opened o = Open(dir_.filePath("nocamera/user"), cameras);
        if (fails) {
            o.camera->Feed(Pattern(5));
            QVERIFY(o.button("Command1")->isEnabled());
            o.camera->Fail();
            // A frame fed after the failure must not enable taking again, as the checks below
            // show.
            o.camera->Feed(Pattern(6));
        }
        QMessageBox* box = o.window->messageBox();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), QStringLiteral("没有摄像头或发生错误！请检查。"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->windowTitle(), kTitle);
        QVERIFY(o.window->isVisible());
        QVERIFY(!o.button("Command1")->isEnabled());
        QVERIFY(!o.button("cmdOK")->isEnabled());
        // A camera that goes on failing does not pile up boxes.
        o.camera->Fail();
        // Counting child boxes, not just reading messageBox(), catches a second box added next to
        // the first.
        QCOMPARE(o.window->findChildren<QMessageBox*>().size(), 1);
    }

    void severalCamerasOfferAChoiceAboveTheLiveView() {
        Opened one = Open(dir_.filePath("one/user"));
        // With a single camera no chooser is created at all, rather than one that is merely
        // hidden.
        QVERIFY(one.window->findChild<QComboBox*>("cmbCamera") == nullptr);

        Opened two = Open(dir_.filePath("two/user"), {"甲摄像头", "乙摄像头"});
        auto* choice = Control<QComboBox>(two.window.get(), "cmbCamera");
        QVERIFY(choice->isVisible());
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->currentText(), QStringLiteral("甲摄像头"));
        // Geometry shows that the chooser sits above the snapshot box.
        QVERIFY(choice->geometry().bottom() < two.snapshot()->geometry().top());
        QCOMPARE(two.camera->started, QList<int>{0});
        two.camera->Feed(Pattern(1));
        QCOMPARE(two.window->focusWidget(), two.button("Command1"));
        // Choosing the second camera starts camera 1, which is appended to started.
        choice->setCurrentIndex(1);
        QCOMPARE(two.camera->started, (QList<int>{0, 1}));
        // The first camera's last frame is not the second's to take.
        QVERIFY(!two.button("Command1")->isEnabled());
        two.camera->Feed(Pattern(2));
        QVERIFY(two.button("Command1")->isEnabled());
    }

    void aClickOnTheSnapshotShowsItsPosition() {
        Opened o = Open(dir_.filePath("click/user"));
        o.camera->Feed(Pattern(40));
        QTest::mouseClick(o.button("Command1"), Qt::LeftButton);
        // A press at (30, 41) inside the snapshot box must report those coordinates as "30-41".
        QTest::mousePress(o.snapshot(), Qt::LeftButton, {}, QPoint(30, 41));
        QVERIFY(o.window->messageBox() != nullptr);
        QCOMPARE(o.window->lastMessage(), QStringLiteral("30-41"));
        QCOMPARE(o.window->messageBox()->windowTitle(), kTitle);
    }

    // A snapshot that cannot be written is not lost: the window says why and
    // stays open with it.
    void aFailedSaveKeepsTheSnapshot() {
        // A plain file named blocker stands where a folder is needed, so blocker/user cannot be
        // created and the save must fail.
        QFile blocker(dir_.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Opened o = Open(dir_.filePath("blocker/user"));
        o.camera->Feed(Pattern(70));
        QTest::mouseClick(o.button("Command1"), Qt::LeftButton);
        QTest::mouseClick(o.button("cmdOK"), Qt::LeftButton);
        // QTRY_VERIFY waits, because the failure box may appear only after the event loop has run.
        QTRY_VERIFY(o.window->messageBox() != nullptr);
        QVERIFY(o.window->lastMessage().startsWith(QStringLiteral("照片未能保存：")));
        QCOMPARE(o.window->messageBox()->icon(), QMessageBox::Critical);
        QVERIFY(o.window->isVisible());
        QVERIFY(o.window->savedPath().isEmpty());
        // cmdOK stays enabled so the save can be tried again, and the camera keeps running.
        QVERIFY(o.button("cmdOK")->isEnabled());
        QVERIFY(o.camera->running());
    }

    void theLargestFormatIsChosen_data() {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QList<float>>("rates");
        QTest::addColumn<int>("chosen");
        // LargestFormat returns the index of the chosen format, or -1 when none qualifies.
        QTest::newRow("none") << QList<QSize>{} << QList<float>{} << -1;
        QTest::newRow("most pixels") << QList<QSize>{{640, 480}, {1920, 1080}, {1280, 720}}
                                     << QList<float>{30, 5, 30} << 1;
        QTest::newRow("faster of equals") << QList<QSize>{{1280, 720}, {1280, 720}, {1280, 720}}
                                          << QList<float>{10, 30, 30} << 1;
        // 1600 x 400 is 640000 pixels and 1024 x 768 is 786432, so the narrower format wins.
        QTest::newRow("pixels, not width") << QList<QSize>{{1600, 400}, {1024, 768}} << QList<float>{30, 30} << 1;
        // Zero and negative sizes are skipped, so a list of only those gives -1.
        QTest::newRow("empty ones skipped") << QList<QSize>{{0, 0}, {-1, -1}} << QList<float>{30, 30} << -1;
    }
    void theLargestFormatIsChosen() {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QList<float>, rates);
        QFETCH(int, chosen);
        QList<CameraFormatSize> formats;
        for (int i = 0; i < sizes.size(); ++i) formats.append({sizes[i], rates[i]});
        QCOMPARE(LargestFormat(formats), chosen);
    }
};

QTEST_MAIN(CaptureWindowTest)
#include "capture_window_test.moc"
