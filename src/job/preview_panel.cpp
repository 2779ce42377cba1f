/*
 * Builds the preview box with its scaled picture label, the red placement handle and the framing
 * box, and wires the model, the renderer and the mouse and key input together. Job changes,
 * picture choices and target choices all pass through Refresh, which folds them into one Render on
 * the next event-loop turn. The renderer answers through OnRendered and the measured signal.
 * Layout fits the result and moves the handle over it. Mouse and key events drive the Placement
 * state machine, and a release or nudge writes back to the model with JobChange::Placement, which
 * asks for the next render.
 */
#include "job/preview_panel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "batch/error_log.h"
#include "job/frame_product_box.h"
#include "job/job_panel_rules.h"
#include "job/output_target_rules.h"
#include "platform/pixels_image.h"
#include "platform/twips.h"

namespace zamo {
namespace {

// PlaceHandle uses this size to centre the square on its point.
constexpr int kHandleSize = 16;  // 240 twips

}  // namespace

QString PreviewFailureTip(const EngineError& error) {
    return QStringLiteral("【错误提示】当前的图片") + QString::fromStdString(ErrorLogReason(error));
}

PreviewPanel::PreviewPanel(JobModel& model, QWidget* frame, QObject* parent) : QObject(parent), model_(model) {
    auto* box = MakeControl<QFrame>(frame, QStringLiteral("picImg"), {100, 200, 8050, 5100});
    // Strong focus lets the box take the arrow, Return and Enter keys that the filter handles;
    // OfferHandle gives it focus.
    box->setFocusPolicy(Qt::StrongFocus);
    box->setFrameShape(QFrame::StyledPanel);
    box_ = box;
    image_ = MakeControl<QLabel>(box_, QStringLiteral("imgM"), {0, 0, 8050, 5100});
    // The label stretches its pixmap to its geometry. Layout sets that geometry to the fitted
    // rectangle and hands it a pixmap already scaled to that size.
    image_->setScaledContents(true);
    handle_ = MakeControl<QLabel>(box_, QStringLiteral("lblPos"), {0, 0, 240, 240});
    handle_->setFixedSize(kHandleSize, kHandleSize);
    handle_->setStyleSheet(QStringLiteral("background: red; border-radius: 8px;"));
    // Presses on the handle reach the picture under it, so grabbing the handle itself drags it.
    handle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle_->setVisible(false);
    auto* frameBox = new FrameProductBox(model_, box_);
    frameBox_ = frameBox;
    // Switching the outline changes only the rendered copy's frame.outlineMask, so a new render is
    // requested.
    connect(frameBox, &FrameProductBox::outlineSwitched, this, [this](bool on) {
        outlineMask_ = on;
        Refresh();
    });

    // Mouse tracking delivers moves with no button held, which UpdateToolPanels needs to show the
    // tool bars as the pointer nears them.
    image_->setMouseTracking(true);
    box_->setMouseTracking(true);
    image_->installEventFilter(this);
    box_->installEventFilter(this);
    connect(&renderer_, &PreviewRenderer::rendered, this, &PreviewPanel::OnRendered);
    // The request number is ignored here, because the renderer emits measurements only for the
    // newest request.
    connect(&renderer_, &PreviewRenderer::measured, this,
            [this](quint64, const EncodedSize& size) { SetSizeText(EncodedSizeText(size)); });
    connect(&model_, &JobModel::changed, this, [this](JobChange what) {
        // With targets the size figure follows the output settings too.
        if (ChangesPicture(what) || !model_.job().targets.empty()) Refresh();
    });

    // Two actions share the live-preview state; SetLivePreviewOff keeps their checked marks in
    // step.
    liveOn_ = MakeAction("mShowOn");
    liveSwitch_ = MakeAction("mShowOn2");
    for (QAction* live : {liveOn_, liveSwitch_})
        connect(live, &QAction::triggered, this, [this](bool checked) { SetLivePreviewOff(!checked); });
    connect(MakeAction("mShowF"), &QAction::triggered, this, &PreviewPanel::fullScreenRequested);
    connect(MakeAction("mCopyPic"), &QAction::triggered, this, [this] {
        // This copies the processed picture at full size, not the scaled pixmap on screen.
        if (hasPicture()) QApplication::clipboard()->setImage(picture_);
    });
    image_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        // When no context menu has been set, the request is ignored.
        if (contextMenu_) contextMenu_->popup(image_->mapToGlobal(at));
    });
}

QAction* PreviewPanel::MakeAction(const char* name) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    actions_.append(action);
    return action;
}

void PreviewPanel::SetToolBars(QWidget* rightBar, QWidget* topBar) {
    rightBar_ = rightBar;
    topBar_ = topBar;
}

void PreviewPanel::PinToolBar(ToolBar bar, bool pinned) {
    (bar == ToolBar::Right ? rightPinned_ : topPinned_) = pinned;
    // With no frame set yet, only the pinned flag is stored, and UpdateToolPanels reads it later.
    if (QWidget* frame = bar == ToolBar::Right ? rightBar_ : topBar_) {
        frame->setVisible(pinned);
        frame->raise();
    }
}

void PreviewPanel::SetLivePreviewOff(bool off) {
    livePreviewOff_ = off;
    for (QAction* live : {liveOn_, liveSwitch_}) live->setChecked(!off);
    Refresh();
}

void PreviewPanel::ShowPicture(const QString& path) {
    path_ = path;
    Refresh();
}

void PreviewPanel::Refresh() {
    if (livePreviewOff_ || path_.isEmpty() || renderQueued_) return;
    // Changes that come together (a preset writes both size boxes, a loaded
    // job sets every control) are rendered once, after the last of them.
    renderQueued_ = true;
    // A zero timeout runs after the current event handling returns, so the one render reads the
    // job as the last synchronous change left it.
    QTimer::singleShot(0, this, [this] {
        renderQueued_ = false;
        Render();
    });
}

void PreviewPanel::Render() {
    // This is checked again because the switch may have gone off, or the picture been cleared,
    // while the render was queued.
    if (livePreviewOff_ || path_.isEmpty()) return;
    const JobSettings& job = model_.job();
    if (job.targets.empty()) {
        // Without targets there is no size figure, so any old figure is cleared.
        SetSizeText({});
        // A size box holding no size: its own message, not one blaming the picture.
        if (const QString message = JobSizeMessage(job); !message.isEmpty())
            return ShowFailure(QStringLiteral("【错误提示】") + message);
    }
    // The rendered job is a copy. The outline and the per-picture text are applied to it only and
    // never written to the model.
    JobSettings shown = PreviewJob(job, chosenTarget_);
    shown.frame.outlineMask = outlineMask_;
    if (pictureText_ && shown.textWatermark)
        if (auto text = pictureText_(path_.toStdString(), shown.watermarkText)) shown.watermarkText = std::move(*text);
    // Measuring is asked for only when the job has targets, matching the size figure cleared above
    // when it has none.
    renderer_.Request(shown, path_.toStdString(), !job.targets.empty());
}

void PreviewPanel::SetChosenTarget(int index) {
    // With no targets the chosen index does not change the picture, so it is stored without a
    // render.
    if (index == chosenTarget_) return;
    chosenTarget_ = index;
    if (!model_.job().targets.empty()) Refresh();
}

void PreviewPanel::SetSizeText(const QString& text) {
    // The signal is emitted only on a real change, so repeated clears send nothing.
    if (text == sizeText_) return;
    sizeText_ = text;
    Q_EMIT sizeTextChanged(text);
}

void PreviewPanel::Clear() {
    path_.clear();
    SetSizeText({});
    picture_ = QImage();
    image_->clear();
    image_->setVisible(false);
    // Clear emits this unconditionally, while ShowFailure emits it only when a picture had been
    // shown.
    Q_EMIT hasPictureChanged(false);
}

void PreviewPanel::ShowAgain() {
    // With no rendered picture, the image stays hidden rather than keeping what was drawn in its
    // place.
    if (picture_.isNull()) {
        image_->clear();
        image_->setVisible(false);
        return;
    }
    Layout();
}

void PreviewPanel::OnRendered(const PreviewPicture& result) {
    // Results for any picture other than the one now shown are dropped, such as a render that
    // finishes after the selection moved.
    if (QString::fromStdString(result.path) != path_) return;
    if (result.error) return ShowFailure(PreviewFailureTip(*result.error));
    picture_ = ImageFromPixels(result.pixels);
    Layout();
    // false means success; ShowFailure sends true.
    Q_EMIT pictureShown(false);
    Q_EMIT hasPictureChanged(true);
}

void PreviewPanel::ShowFailure(const QString& tip) {
    // The previous picture must not pass for this one.
    const bool had = hasPicture();
    picture_ = QImage();
    image_->clear();
    image_->setVisible(false);
    handle_->setVisible(false);
    SetSizeText({});
    Q_EMIT tipRequested(tip);
    Q_EMIT pictureShown(true);
    if (had) Q_EMIT hasPictureChanged(false);
}

void PreviewPanel::Layout() {
    if (picture_.isNull()) return;
    // The picture keeps above the framing box along the bottom, so the box never hides part of it.
    const QRect shown = FitPreview(picture_.size(), box_->size() - QSize(0, frameBox_->height()));
    image_->setGeometry(shown);
    // The picture is scaled only when the fitted size differs. picture_ itself stays at full size
    // for copying.
    image_->setPixmap(QPixmap::fromImage(
        shown.size() == picture_.size() ? picture_
                                        : picture_.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    image_->setVisible(true);
    // The picture is lowered so the handle and the floating bars stay above it.
    image_->lower();
    PlaceHandle();
}

void PreviewPanel::PlaceHandle() {
    // handle() is in image coordinates, so it is offset by the image's top-left and by half the
    // handle size. With the image at (100,50) and the handle at (200,120), the square's top-left
    // lands at (292,162).
    handle_->move(image_->geometry().topLeft() + placement_.handle() - QPoint(kHandleSize / 2, kHandleSize / 2));
    handle_->setVisible(placement_.handleVisible());
    handle_->raise();
}

void PreviewPanel::PlaceWatermark(bool image) {
    placement_.PlaceWatermark(image);
    OfferHandle();
}

void PreviewPanel::PlaceStartPoint() {
    placement_.PlaceStartPoint();
    OfferHandle();
}

// The handle where the target stands, and the keys for nudging it.
void PreviewPanel::OfferHandle() {
    // Before any picture is visible, the handle's fractions are mapped onto the whole box.
    placement_.ShowHandle(image_->isVisible() ? image_->size() : box_->size(), model_.job());
    PlaceHandle();
    box_->setFocus();
}

void PreviewPanel::Nudge(int dx, int dy) {
    // Each nudge is committed at once, so each arrow press brings a render through the model's
    // change signal.
    model_.Replace(placement_.Nudge(dx, dy, image_->size(), model_.job()), JobChange::Placement);
    PlaceHandle();
}

void PreviewPanel::UpdateToolPanels(QPoint inBox, bool overImage) {
    if (!rightBar_ || !topBar_) return;
    const QRect image = image_->geometry();
    // The right bar shows when the pointer is within the bar's width of the box's right edge. Over
    // the picture, it shows only if the picture reaches into that strip.
    const bool rightZone = inBox.x() >= box_->width() - rightBar_->width();
    const bool imageReachesRight = image.right() > box_->width() - rightBar_->width();
    rightBar_->setVisible(rightPinned_ || (rightZone && (!overImage || imageReachesRight)));
    // The top bar follows the same rule: the pointer must be within the bar's height from the top
    // and within its horizontal span.
    const bool topZone = inBox.y() < topBar_->height() && inBox.x() >= topBar_->x() &&
                         inBox.x() <= topBar_->x() + topBar_->width();
    const bool imageReachesTop = image.top() < topBar_->height();
    topBar_->setVisible(topPinned_ || (topZone && (!overImage || imageReachesTop)));
}

bool PreviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == image_) {
        // Other events reach this filter too: only these three are QMouseEvents.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        switch (type) {
            case QEvent::MouseButtonPress:
                if (mouse->button() == Qt::LeftButton && hasPicture() &&
                    placement_.Press(mouse->position().toPoint(), model_.job())) {
                    PlaceHandle();
                    Q_EMIT tipRequested(QStringLiteral("【提示】按住鼠标左键拖动红色方块即可调整位置,方向键微调。"));
                }
                // Mouse events on the image are never consumed here, so the label keeps its own
                // handling.
                return false;
            case QEvent::MouseMove:
                // Image coordinates are mapped into the box so the tool-bar zones are measured as
                // they are for the box's own moves.
                UpdateToolPanels(image_->mapToParent(mouse->position().toPoint()), true);
                if (mouse->buttons() & Qt::LeftButton) {
                    placement_.Drag(mouse->position().toPoint());
                    PlaceHandle();
                }
                return false;
            case QEvent::MouseButtonRelease:
                // Only the left button commits a placement; any other button's release is left
                // alone.
                if (mouse->button() != Qt::LeftButton) return false;
                // Only the release commits, so the picture renders once per drag.
                if (const auto placed = placement_.Release(mouse->position().toPoint(), image_->size(), model_.job()))
                    model_.Replace(*placed, JobChange::Placement);
                // Release hid the handle, and PlaceHandle applies that to the label.
                PlaceHandle();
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
                Q_EMIT fullScreenRequested();
                // Consumed, so Return and Enter go no further.
                return true;
            }
            // Each arrow key gives one unit on one axis; Left, for example, gives dx -1 and dy 0.
            const int dx = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
            const int dy = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
            if (dx == 0 && dy == 0) return false;
            if (placement_.Active(model_.job())) {
                Nudge(dx, dy);
            } else {
                // Without placement, Right and Down step forward (1), and Left and Up step back
                // (-1).
                Q_EMIT stepRequested(dx + dy > 0 ? 1 : -1);
            }
            return true;
        }
    }
    return false;
}

}  // namespace zamo
