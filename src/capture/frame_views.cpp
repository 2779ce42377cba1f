/*
 * Paints the two picture boxes. Each one fills its background and then draws its picture at the
 * largest size that fits with proportions kept, centred by Fitted. The snapshot box also reports
 * mouse presses in its own pixels.
 */
#include "capture/frame_views.h"

#include <QMouseEvent>
#include <QPainter>

namespace zamo {
namespace {

// `size` scaled to fit `box`, proportions kept, centred.
QRect Fitted(QSize size, const QRect& box) {
    // For example, a 1920x1080 picture in a 320x240 box becomes 320x180, placed (240 - 180) / 2 =
    // 30 pixels down.
    const QSize fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

}  // namespace

void LiveView::SetFrame(const QVideoFrame& frame) {
    frame_ = frame;
    update();
}

void LiveView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // With no valid frame, as after StartCamera clears the sink, the view stays plain black.
    if (!frame_.isValid() || frame_.size().isEmpty()) return;
    QVideoFrame::PaintOptions options;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    options.backgroundColor = Qt::black;
    frame_.paint(&painter, QRectF(Fitted(frame_.size(), rect())), options);
}

void SnapshotBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void SnapshotBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window).darker(115));
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(Fitted(picture_.size(), rect()), picture_);
}

void SnapshotBox::mousePressEvent(QMouseEvent* event) {
    // The base handler still runs afterwards, so the press is handled as usual.
    Q_EMIT pressed(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

}  // namespace zamo
