#pragma once
// A frame source whose frames the test gives: the camera window's one seam on
// machines without a camera. Frames go through the window's real video sink.

#include <QImage>
#include <QList>
#include <QStringList>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

#include "capture/frame_source.h"

// A video frame holding `image`'s pixels, as a camera driver hands them over.
inline QVideoFrame VideoFrameOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QVideoFrame frame(QVideoFrameFormat(rgb.size(), QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly)) qFatal("a video frame cannot be written");
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), rgb.constScanLine(y), std::size_t(rgb.width()) * 4);
    frame.unmap();
    return frame;
}

class FedFrames : public zamo::FrameSource {
public:
    explicit FedFrames(QStringList cameras = {QStringLiteral("测试摄像头")}) : cameras_(std::move(cameras)) {}

    QStringList cameras() const override { return cameras_; }
    void Start(int index, QVideoSink* sink) override {
        started << index;
        sink_ = sink;
    }
    void Stop() override { sink_ = nullptr; }

    bool running() const { return sink_ != nullptr; }
    // What the camera sees now.
    void Feed(const QImage& image) {
        if (!sink_) qFatal("a frame fed to a camera that is not running");
        sink_->setVideoFrame(VideoFrameOf(image));
    }
    void Fail() { Q_EMIT failed(); }

    QList<int> started;  // the cameras started, in order

private:
    QStringList cameras_;
    QVideoSink* sink_ = nullptr;
};
