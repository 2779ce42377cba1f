#pragma once
// Where the camera window's live frames come from. A source lists its
// cameras, delivers the chosen one's frames into a video sink, and says when
// the camera fails. CameraSource is the real one; tests feed frames of their
// own through the same sink.

#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace zamo {

class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What the user picks from, first camera first.
    virtual QStringList cameras() const = 0;
    // Starts delivering the frames of camera `index` into `sink`; a camera
    // that cannot start reports `failed`.
    virtual void Start(int index, QVideoSink* sink) = 0;
    // Releases the camera; nothing reaches the sink afterwards.
    virtual void Stop() = 0;

Q_SIGNALS:
    void failed();
};

// One format a camera offers.
struct CameraFormatSize {
    QSize resolution;
    float maxFrameRate = 0;
};

// The format with the most pixels, the fastest of those on a tie (the first
// of equals); -1 for none.
int LargestFormat(const QList<CameraFormatSize>& formats);

// The system's video inputs through Qt Multimedia, each run at its largest
// format so that a snapshot has the camera's full resolution.
class CameraSource : public FrameSource {
    Q_OBJECT
public:
    explicit CameraSource(QObject* parent = nullptr);
    ~CameraSource() override;

    QStringList cameras() const override;
    void Start(int index, QVideoSink* sink) override;
    void Stop() override;

private:
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
};

}  // namespace zamo
