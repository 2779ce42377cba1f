/*
 * Picks a camera's largest format and drives one Qt Multimedia capture session. Start stops any
 * running camera, makes a QCamera for the chosen device, applies its largest format, attaches
 * camera and sink to the session and starts it. Stop detaches both and destroys the camera, and
 * camera errors are passed on as failed.
 */
#include "capture/frame_source.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace zamo {

int LargestFormat(const QList<CameraFormatSize>& formats) {
    int best = -1;
    qint64 bestPixels = 0;
    for (int i = 0; i < formats.size(); ++i) {
        const QSize size = formats[i].resolution;
        // Formats without a usable size are skipped; if all are, -1 tells Start to leave the
        // camera's own format.
        if (size.width() <= 0 || size.height() <= 0) continue;
        const qint64 pixels = qint64(size.width()) * size.height();
        // Of 1280x720 at 30, 1920x1080 at 15 and 1920x1080 at 30, the last wins because it has
        // more pixels than the first and a higher rate than the second; an exact tie keeps the
        // earlier one.
        if (best < 0 || pixels > bestPixels ||
            (pixels == bestPixels && formats[i].maxFrameRate > formats[best].maxFrameRate)) {
            best = i;
            bestPixels = pixels;
        }
    }
    return best;
}

CameraSource::CameraSource(QObject* parent)
    : FrameSource(parent), session_(std::make_unique<QMediaCaptureSession>()) {}

CameraSource::~CameraSource() { Stop(); }

QStringList CameraSource::cameras() const {
    QStringList names;
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) names << device.description();
    return names;
}

void CameraSource::Start(int index, QVideoSink* sink) {
    // Stopping first means switching cameras never leaves two running.
    Stop();
    const QList<QCameraDevice> devices = QMediaDevices::videoInputs();
    // The device list is read afresh, so an index that is no longer valid reports failed instead
    // of indexing out of range.
    if (index < 0 || index >= devices.size()) {
        Q_EMIT failed();
        return;
    }
    camera_ = std::make_unique<QCamera>(devices[index]);
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
        if (error != QCamera::NoError) Q_EMIT failed();
    });

    const QList<QCameraFormat> formats = devices[index].videoFormats();
    QList<CameraFormatSize> sizes;
    for (const QCameraFormat& f : formats) sizes.append({f.resolution(), f.maxFrameRate()});
    if (const int best = LargestFormat(sizes); best >= 0) camera_->setCameraFormat(formats[best]);

    session_->setCamera(camera_.get());
    session_->setVideoSink(sink);
    camera_->start();
}

void CameraSource::Stop() {
    if (!camera_) return;
    camera_->stop();
    session_->setCamera(nullptr);
    session_->setVideoSink(nullptr);
    camera_.reset();
}

}  // namespace zamo
