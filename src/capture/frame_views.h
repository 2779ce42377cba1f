#pragma once
// The camera window's two picture boxes: the live view paints the newest
// video frame, the snapshot box the still picture; both fit their picture
// into the box and keep its proportions.

#include <QImage>
#include <QVideoFrame>
#include <QWidget>

namespace zamo {

class LiveView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetFrame(const QVideoFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoFrame frame_;
};

class SnapshotBox : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

Q_SIGNALS:
    // A mouse button went down at `at`, in the box's own pixels.
    void pressed(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

}  // namespace zamo
