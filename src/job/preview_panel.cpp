#include "preview_panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

#include "job_panel.h"
#include "job_panel_rules.h"

namespace zamo {
namespace {

constexpr int kHandleSize = 16;  // 240 twips

const QString kCannotShow = QStringLiteral("【错误提示】当前的图片不能被正确显示或是不可识别的图片格式。");

}  // namespace

PreviewPanel::PreviewPanel(QWidget* window, JobPanel& panel, JobSettings& job, PreviewHooks hooks)
    : QObject(window), box_(window->findChild<QWidget*>(QStringLiteral("picImg"))),
      image_(window->findChild<QLabel*>(QStringLiteral("imgM"))),
      handle_(window->findChild<QLabel*>(QStringLiteral("lblPos"))),
      rightBar_(window->findChild<QFrame*>(QStringLiteral("Frame3"))),
      topBar_(window->findChild<QFrame*>(QStringLiteral("Frame4"))), panel_(panel), job_(job),
      hooks_(std::move(hooks)) {
    handle_->setFixedSize(kHandleSize, kHandleSize);
    handle_->setStyleSheet(QStringLiteral("background: red; border-radius: 8px;"));
    image_->setMouseTracking(true);
    box_->setMouseTracking(true);
    image_->installEventFilter(this);
    box_->installEventFilter(this);
    connect(&renderer_, &PreviewRenderer::rendered, this, &PreviewPanel::OnRendered);

    auto* menu = window->findChild<QMenu*>(QStringLiteral("mImgOpt"));
    auto* liveOn = window->findChild<QAction*>(QStringLiteral("mShowOn"));
    auto* liveSwitch = window->findChild<QAction*>(QStringLiteral("mShowOn2"));
    connect(liveOn, &QAction::triggered, this, [this](bool checked) { SetLivePreviewOff(!checked); });
    connect(liveSwitch, &QAction::triggered, this, [this](bool checked) { SetLivePreviewOff(!checked); });
    connect(window->findChild<QAction*>(QStringLiteral("mShowF")), &QAction::triggered, this,
            [this] { hooks_.fullScreen(); });
    image_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image_, &QWidget::customContextMenuRequested, this,
            [this, menu](QPoint at) { menu->popup(image_->mapToGlobal(at)); });
}

void PreviewPanel::SetLivePreviewOff(bool off) {
    livePreviewOff_ = off;
    for (const char* name : {"mShowOn", "mShowOn2"})
        box_->window()->findChild<QAction*>(QString::fromLatin1(name))->setChecked(!off);
    Refresh();
}

void PreviewPanel::Refresh() {
    if (livePreviewOff_) return;
    const QString path = hooks_.selectedPicture();
    if (path.isEmpty()) return;
    renderer_.Request(hooks_.currentJob(), path.toStdString());
}

void PreviewPanel::Clear() {
    picture_ = QImage();
    image_->clear();
    image_->setVisible(false);
}

void PreviewPanel::OnRendered(const PreviewPicture& result) {
    if (QString::fromStdString(result.path) != hooks_.selectedPicture()) return;
    if (result.error) {
        hooks_.showTip(kCannotShow);
        Q_EMIT pictureShown(true);
        return;
    }
    picture_ = QImage(result.rgb.data(), result.width, result.height, result.width * 3, QImage::Format_RGB888).copy();
    Layout();
    Q_EMIT pictureShown(false);
}

QRect PreviewPanel::ShownRect() const { return FitPreview(picture_.size(), box_->size()); }

void PreviewPanel::Layout() {
    if (picture_.isNull()) return;
    const QRect shown = ShownRect();
    image_->setGeometry(shown);
    image_->setPixmap(QPixmap::fromImage(
        shown.size() == picture_.size() ? picture_
                                        : picture_.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    image_->setVisible(true);
    image_->lower();
}

bool PreviewPanel::PlacementActive() const {
    QWidget* w = box_->window();
    const auto* textOn = w->findChild<QCheckBox*>(QStringLiteral("chkInfoTxt"));
    const auto* imageOn = w->findChild<QCheckBox*>(QStringLiteral("chkInfoImg"));
    const auto* textPos = w->findChild<QComboBox*>(QStringLiteral("cmbPos"));
    const auto* imagePos = w->findChild<QComboBox*>(QStringLiteral("cmbPosImg"));
    return (textOn->isChecked() && textPos->currentIndex() == kCustomPosition) ||
           (imageOn->isChecked() && imagePos->currentIndex() == kCustomPosition) || panel_.placingStartPoint();
}

void PreviewPanel::MoveHandleTo(QPoint inImage) {
    const QPoint inBox = image_->geometry().topLeft() + inImage;
    handle_->move(inBox - QPoint(kHandleSize / 2, kHandleSize / 2));
    handle_->raise();
}

void PreviewPanel::ShowHandle() {
    const QRect shown = image_->isVisible() ? image_->geometry() : QRect(QPoint(), box_->size());
    QPoint at(shown.width() / 2, shown.height() / 2);
    if (!panel_.placingStartPoint()) {
        const bool image = job_.dragTarget == -1;
        at = QPoint(int((image ? job_.imagePosX : job_.textPosX) * shown.width()),
                    int((image ? job_.imagePosY : job_.textPosY) * shown.height()));
    }
    MoveHandleTo(at);
    handle_->setVisible(true);
}

// One step of a drag: the handle follows the pointer; the job takes the
// position. Only the release renders.
void PreviewPanel::Drag(QPoint inImage, bool release) {
    MoveHandleTo(inImage);
    const QRect shown(QPoint(0, 0), image_->size());
    if (panel_.placingStartPoint()) {
        const QPointF start = StartPointFromHandle(inImage, shown);
        job_.pictureStartX = float(start.x());
        job_.pictureStartY = float(start.y());
        if (release) panel_.SetStartPointBoxes(job_.pictureStartX, job_.pictureStartY);
    } else {
        const QPointF f = WatermarkFractions(inImage, shown);
        (job_.dragTarget == -1 ? job_.imagePosX : job_.textPosX) = f.x();
        (job_.dragTarget == -1 ? job_.imagePosY : job_.textPosY) = f.y();
        if (release) Refresh();
    }
    if (release) handle_->setVisible(false);
}

bool PreviewPanel::Nudge(int dx, int dy) {
    handle_->setVisible(false);
    if (panel_.placingStartPoint()) {
        panel_.SetStartPointBoxes(job_.pictureStartX + float(dx), job_.pictureStartY + float(dy));
        return true;
    }
    const QPointF step = WatermarkNudgeStep(image_->size());
    double& x = job_.dragTarget == -1 ? job_.imagePosX : job_.textPosX;
    double& y = job_.dragTarget == -1 ? job_.imagePosY : job_.textPosY;
    x += dx * step.x();
    y += dy * step.y();
    Refresh();
    return true;
}

void PreviewPanel::UpdateToolPanels(QPoint inBox, bool overImage) {
    const QRect image = image_->geometry();
    const bool rightZone = inBox.x() >= box_->width() - rightBar_->width();
    const bool imageReachesRight = image.right() > box_->width() - rightBar_->width();
    rightBar_->setVisible(rightZone && (!overImage || imageReachesRight));
    const bool topZone = inBox.y() < topBar_->height() && inBox.x() >= topBar_->x() &&
                         inBox.x() <= topBar_->x() + topBar_->width();
    const bool imageReachesTop = image.top() < topBar_->height();
    topBar_->setVisible(topZone && (!overImage || imageReachesTop));
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image_) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (mouse->button() == Qt::LeftButton && PlacementActive() && hasPicture()) {
                    MoveHandleTo(mouse->position().toPoint());
                    handle_->setVisible(true);
                    hooks_.showTip(QStringLiteral("【提示】按住鼠标左键拖动红色方块即可调整位置,方向键微调。"));
                }
                return false;
            case QEvent::MouseMove:
                UpdateToolPanels(image_->mapToParent(mouse->position().toPoint()), true);
                if ((mouse->buttons() & Qt::LeftButton) && handle_->isVisible()) Drag(mouse->position().toPoint(), false);
                return false;
            case QEvent::MouseButtonRelease:
                if (mouse->button() == Qt::LeftButton && handle_->isVisible()) Drag(mouse->position().toPoint(), true);
                return false;
            default:
                return false;
        }
    }
    if (watched == box_) {
        if (event->type() == QEvent::MouseMove) {
            UpdateToolPanels(static_cast<QMouseEvent*>(event)->position().toPoint(), false);
        } else if (event->type() == QEvent::Resize) {
            Layout();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                hooks_.fullScreen();
                return true;
            }
            const int dx = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
            const int dy = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
            if (dx == 0 && dy == 0) return false;
            if (PlacementActive()) return Nudge(dx, dy);
            if (!hooks_.selectRelative(dx + dy > 0 ? 1 : -1)) QApplication::beep();
            return true;
        }
    }
    return false;
}

}  // namespace zamo
