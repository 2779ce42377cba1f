/*
 * A full-screen widget that shows one picture at a time from a ViewerList, and can switch to a
 * ThumbnailPage laid over it or run a timed slideshow. Showing a picture goes from ShowPic to a
 * background Decode at screen size through the decode-ahead cache, then to Display, which lays it
 * out fitted and starts decoding the next one. wanted_ names the one picture whose arrival may go
 * on screen, so late results for other paths only reach the cache. rect_, image_ and natural_ are
 * shared by layout, zoom, panning and painting. When the picture is shown larger than it was
 * decoded, a natural-size decode replaces the screen-sized image.
 */
#include "viewer/viewer_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <optional>

#include "platform/in_background.h"
#include "platform/twips.h"
#include "platform/wallpaper.h"
#include "platform/wheel_to_arrow.h"
#include "viewer/decoded_picture.h"
#include "viewer/thumbnail_page.h"

namespace zamo {

namespace {

constexpr int kPointerHideMs = 2000;
constexpr int kTipMs = 4000;

// The wallpaper's copy: a new name each time (desktops keep showing a file
// they already know by name), older copies removed.
QString NewWallpaperPath(const QString& folder) {
    QDir dir(folder);
    // The folder is created first so that the removal below and the later save have somewhere to
    // work.
    dir.mkpath(QStringLiteral("."));
    for (const QString& old : dir.entryList({QStringLiteral("wallpaper-*.png")}, QDir::Files)) dir.remove(old);
    return dir.filePath(QStringLiteral("wallpaper-%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
}

}  // namespace

ViewerWindow::ViewerWindow(ViewerList& list, ViewerOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window), list_(list), options_(std::move(options)) {
    setObjectName(QStringLiteral("frmPic"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Zamo"));
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);

    slideTimer_ = new QTimer(this);
    connect(slideTimer_, &QTimer::timeout, this, &ViewerWindow::SlideTick);
    pointerTimer_ = new QTimer(this);
    pointerTimer_->setSingleShot(true);
    pointerTimer_->setInterval(kPointerHideMs);
    // Hides the pointer after kPointerHideMs without mouse activity, but only in full screen,
    // outside the thumbnails and never mid-drag; ResetPointerTimer shows it again.
    connect(pointerTimer_, &QTimer::timeout, this, [this] {
        if (mode_ != ViewerMode::Thumbnails && !panning_ && isFullScreen()) setCursor(Qt::BlankCursor);
    });

    tip_ = new QLabel(this);
    tip_->setObjectName(QStringLiteral("lTip"));
    tip_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,180); color: white; padding: 6px;"));
    tip_->hide();
    tipTimer_ = new QTimer(this);
    tipTimer_->setSingleShot(true);
    tipTimer_->setInterval(kTipMs);
    // Each Tip restarts this timer, so the latest message stays up for its full kTipMs.
    connect(tipTimer_, &QTimer::timeout, tip_, &QWidget::hide);

    BuildMenu();
    thumbs_ = new ThumbnailPage(list_, this);
    connect(thumbs_, &ThumbnailPage::entryOpened, this, &ViewerWindow::OpenEntry);
    connect(thumbs_, &ThumbnailPage::slideshowRequested, this, &ViewerWindow::ToggleSlideshow);
    connect(thumbs_, &ThumbnailPage::closeRequested, this, &QWidget::close);
    connect(thumbs_, &ThumbnailPage::thumbnailShown, this, &ViewerWindow::thumbnailShown);
    InstallWheelToArrow(this);
}

QAction* ViewerWindow::AddAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void ViewerWindow::BuildMenu() {
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("mImg2"));
    mImgSA_ = AddAction(menu_, "mImgSA", QStringLiteral("适合屏幕"));
    mImgSB_ = AddAction(menu_, "mImgSB", QStringLiteral("原始大小"));
    mImgSA_->setCheckable(true);
    mImgSB_->setCheckable(true);
    // The two size actions are separate checkables, not an exclusive group; SetChecks keeps them
    // opposite, while Zoom can leave both unchecked.
    mImgSB_->setChecked(true);
    menu_->addSeparator();
    mLB_ = AddAction(menu_, "mLB", QStringLiteral("多图列表浏览"));
    mSLD_ = AddAction(menu_, "mSLD", QStringLiteral("幻灯片浏览"));
    mSLD_->setCheckable(true);
    // A slideshow of the one processed picture shows nothing new.
    mSLD_->setEnabled(options_.source == ViewerSource::Originals);
    QAction* mSLDP = AddAction(menu_, "mSLDP", QStringLiteral("幻灯片播放速度..."));
    menu_->addSeparator();
    QAction* mCut = AddAction(menu_, "mCut", QStringLiteral("裁剪大小"));
    mCut->setEnabled(false);
    QAction* mImgCopy = AddAction(menu_, "mImgCopy", QStringLiteral("复制图像"));
    QMenu* setDesktop = menu_->addMenu(QStringLiteral("设为桌面"));
    setDesktop->menuAction()->setObjectName(QStringLiteral("mImgSetD"));
    const char* styleNames[] = {"mImgSetD0", "mImgSetD1", "mImgSetD2"};
    const QString styleCaptions[] = {QStringLiteral("平铺"), QStringLiteral("拉伸"), QStringLiteral("居中")};
    // The index 0, 1 or 2 goes to MakeWallpaper, which turns it into a WallpaperStyle.
    for (int style = 0; style < 3; ++style)
        connect(AddAction(setDesktop, styleNames[style], styleCaptions[style]), &QAction::triggered, this,
                [this, style] { MakeWallpaper(style); });
    menu_->addSeparator();
    QAction* mImgClose = AddAction(menu_, "mImgClose", QStringLiteral("关闭全屏   ESC"));

    connect(mImgSA_, &QAction::triggered, this, &ViewerWindow::ShowAll);
    connect(mImgSB_, &QAction::triggered, this, &ViewerWindow::ShowOriginalSize);
    connect(mLB_, &QAction::triggered, this, [this] { EnterThumbnails(0); });
    connect(mSLD_, &QAction::triggered, this, &ViewerWindow::ToggleSlideshow);
    connect(mSLDP, &QAction::triggered, this, &ViewerWindow::AskInterval);
    connect(mImgCopy, &QAction::triggered, this, &ViewerWindow::CopyPicture);
    connect(mImgClose, &QAction::triggered, this, &QWidget::close);
}

void ViewerWindow::Open(QScreen* screen) {
    // With no screen given the primary one is used. screen_ is taken before showing, because every
    // layout and the resize check compare against it.
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    screen_ = screen->geometry().size();
    setGeometry(screen->geometry());
    showFullScreen();
    activateWindow();
    setFocus();
    ResetPointerTimer();

    const ViewerMode opening = options_.mode;
    if (opening == ViewerMode::Thumbnails) {
        EnterThumbnails(0);
        return;
    }
    const int current = list_.current();
    // The processed source opens on its saved preview file and the originals on the list's
    // selection; with no selection the path is empty.
    const QString first = options_.source == ViewerSource::Processed ? options_.processedFile
                          : current >= 0                           ? list_.at(current)
                                                                   : QString();
    if (first.isEmpty()) {
        // Tip also emits tipRequested, so the message reaches listeners even though the window
        // closes at once.
        Tip(QStringLiteral("【操作错误】当前没有图片可以浏览。"));
        close();
        return;
    }
    // Stays set until the first Display, so only a failure of this opening picture closes the
    // viewer.
    closeOnFailure_ = true;
    ShowPic(first);
    // The first tick comes one interval later and shows the entry ticks_ names, starting at entry
    // 0, whatever picture the viewer opened on.
    if (opening == ViewerMode::Slideshow && options_.source == ViewerSource::Originals) StartSlideshow();
}

ThumbPage ViewerWindow::page() const { return thumbs_->page(); }
int ViewerWindow::cellEntry(int cell) const { return thumbs_->cellEntry(cell); }

bool ViewerWindow::slideshowRunning() const { return slideTimer_->isActive(); }

// --- single view --------------------------------------------------------

void ViewerWindow::ShowPic(const QString& path) {
    // Set first, so a decode already running for another path lands in the cache but no longer
    // reaches the screen.
    wanted_ = path;
    if (const ViewerPicture* decoded = cache_.Find(path)) {
        Display(path, *decoded);
        return;
    }
    // Nothing is started when the cache says no decode is needed; a decode that ends for this path
    // still displays it as long as wanted_ names it.
    if (cache_.NeedsDecode(path)) Decode(path, screen_, false);
}

void ViewerWindow::Decode(const QString& path, QSize box, bool full) {
    // Natural-size decodes (full) bypass the cache: they are neither marked as started nor stored.
    if (!full) cache_.DecodeStarted(path);
    InBackground(
        this, [path, box] { return DecodePicture(path, box); },
        [this, path, full](const std::optional<ViewerPicture>& result) {
            if (!full) cache_.DecodeEnded(path);
            if (!result) {
                // Failures of pictures no longer wanted, such as decodes ahead, pass without a tip
                // or signal.
                if (path != wanted_) return;
                wanted_.clear();
                Tip(QStringLiteral("【错误提示】无法打开图片:") + path);
                Q_EMIT pictureFailed(path);
                // In the remaining case a picture already on screen stays, and only the tip
                // reports the failure.
                if (closeOnFailure_) {
                    // The picture the viewer opened on: nothing to show.
                    close();
                } else if (image_.isNull() && returnPage_ >= 0) {
                    // A thumbnail that does not open: back to its page.
                    EnterThumbnails(returnPage_);
                }
                return;
            }
            const ViewerPicture& decoded = *result;
            if (full) {
                // The natural-size picture for original size: replaces the shown one.
                if (path == shownPath_ && !fitted_) {
                    image_ = decoded.image;
                    update();
                }
                return;
            }
            // Every screen-sized result is handed to the cache together with the shown and wanted
            // paths; only the wanted one goes on screen.
            cache_.Store(path, decoded, shownPath_, wanted_);
            if (path == wanted_) Display(path, decoded);
        });
}

void ViewerWindow::Display(const QString& path, const ViewerPicture& decoded) {
    // Once a picture has arrived, later failures neither close the viewer nor return to a
    // thumbnail page.
    wanted_.clear();
    closeOnFailure_ = false;
    returnPage_ = -1;
    shownPath_ = path;
    image_ = decoded.image;
    natural_ = decoded.natural;
    // Each new picture starts fitted, whatever size the previous one was shown at.
    ShowAll();
    Q_EMIT pictureShown();
    // Decode ahead: the next slide, or the next picture of the list.
    if (mode_ == ViewerMode::Slideshow) {
        // Peek names what the next SlideTick will show, without moving the ticks on.
        if (const auto next = ticks_.Peek(list_.count())) Prefetch(list_.at(*next));
    } else if (options_.source == ViewerSource::Originals) {
        const int next = list_.current() + 1;
        // next > 0 excludes the no-selection case (current -1); the processed source decodes
        // nothing ahead.
        if (next > 0 && next < list_.count()) Prefetch(list_.at(next));
    }
}

void ViewerWindow::Prefetch(const QString& path) {
    if (cache_.NeedsDecode(path)) Decode(path, screen_, false);
}

void ViewerWindow::ShowProcessed(const QImage& picture) {
    if (picture.isNull()) return;
    // An empty shownPath_ marks the processed picture: it gets no natural-size decode, and copying
    // and the wallpaper use image_ as it is.
    shownPath_.clear();
    image_ = picture;
    natural_ = picture.size();
    ShowAll();
    Q_EMIT pictureShown();
}

void ViewerWindow::SetChecks(bool fitted) {
    fitted_ = fitted;
    mImgSA_->setChecked(fitted);
    mImgSB_->setChecked(!fitted);
}

void ViewerWindow::ShowAll() {
    if (image_.isNull()) return;
    // A picture that already fits gets fitted false, so choosing "适合屏幕" on it leaves "原始大小"
    // checked.
    const PictureLayout layout = ShowAllLayout(natural_, screen_);
    rect_ = layout.rect;
    SetChecks(layout.fitted);
    panning_ = false;
    update();
}

void ViewerWindow::ShowOriginalSize() {
    if (image_.isNull()) {
        SetChecks(false);
        return;
    }
    rect_ = OriginalSizeLayout(natural_, screen_).rect;
    SetChecks(false);
    // The screen-sized decode is stretched until the natural size arrives.
    if (image_.size() != natural_ && !shownPath_.isEmpty()) Decode(shownPath_, natural_, true);
    update();
}

// With no selection (-1), Right or Down goes to entry 0, while Left or Up asks for -2 and beeps.
void ViewerWindow::Step(int step) { GoTo(list_.current() + step); }

void ViewerWindow::GoTo(int target) {
    // Beeps outside single view (thumbnails or slideshow), past either end, or on the entry
    // already selected, so Home on entry 0 beeps.
    if (mode_ != ViewerMode::Single || target < 0 || target >= list_.count() || target == list_.current()) {
        QApplication::beep();
        return;
    }
    list_.Select(target);
    // With the processed source the window renders the new selection and
    // hands it over through ShowProcessed.
    if (options_.source == ViewerSource::Originals) ShowPic(list_.at(target));
}

void ViewerWindow::Zoom(double factor) {
    if (image_.isNull() || mode_ == ViewerMode::Thumbnails) return;
    const QRect zoomed = ZoomLayout(rect_, natural_, screen_, factor);
    // At a zoom limit the rect does not change and nothing is redrawn.
    if (zoomed == rect_) return;
    rect_ = zoomed;
    fitted_ = false;
    mImgSA_->setChecked(false);
    // "原始大小" is checked only when the zoom lands exactly on the natural size, which the snap to 1
    // in ZoomLayout makes reachable.
    mImgSB_->setChecked(rect_.size() == natural_);
    // Larger than the screen-sized decode: the natural size replaces it when it arrives.
    if (rect_.width() > image_.width() && image_.size() != natural_ && !shownPath_.isEmpty())
        Decode(shownPath_, natural_, true);
    update();
}

void ViewerWindow::Tip(const QString& text) {
    tip_->setText(text);
    tip_->adjustSize();
    // Centred across the bottom, lifted Px(900) above the lower edge, and raised above the
    // thumbnail page.
    tip_->move((width() - tip_->width()) / 2, height() - tip_->height() - Px(900));
    tip_->show();
    tip_->raise();
    tipTimer_->start();
    Q_EMIT tipRequested(text);
}

// --- slideshow ----------------------------------------------------------

void ViewerWindow::ToggleSlideshow() {
    if (slideTimer_->isActive()) StopSlideshow();
    else StartSlideshow();
}

void ViewerWindow::StartSlideshow() {
    // Disabled for the processed source, so from the menu, Open or the thumbnail bar a slideshow
    // only starts with the originals.
    if (!mSLD_->isEnabled()) return;
    mSLD_->setChecked(true);
    slideTimer_->setInterval(options_.slideSeconds * 1000);
    slideTimer_->start();
    mode_ = ViewerMode::Slideshow;
    // Starting from the thumbnails hides the page, and the first tick, one interval later, fills
    // the empty screen.
    thumbs_->Leave();
    if (const auto next = ticks_.Peek(list_.count())) Prefetch(list_.at(*next));
}

void ViewerWindow::StopSlideshow() {
    slideTimer_->stop();
    mSLD_->setChecked(false);
}

void ViewerWindow::SlideTick() {
    const std::optional<int> entry = ticks_.Next(list_.count());
    if (!entry) {
        StopSlideshow();
        Tip(QStringLiteral("【提示】列表中已没有图片，幻灯片已停止。"));
        return;
    }
    ShowPic(list_.at(*entry));
}

void ViewerWindow::AskInterval() {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(this, QStringLiteral("设置"), QStringLiteral("请输入幻灯片时间间隔(单位:秒)"),
                              QLineEdit::Normal, QString::number(options_.slideSeconds), &ok);
    // A cancelled dialog (ok false) passes nothing, which keeps the current interval; the timer's
    // interval is set either way.
    const int seconds = SlideIntervalAnswer(ok ? std::optional<QString>(answer) : std::nullopt, options_.slideSeconds);
    slideTimer_->setInterval(seconds * 1000);
    if (seconds != options_.slideSeconds) {
        options_.slideSeconds = seconds;
        Q_EMIT slideSecondsChanged(seconds);
    }
}

// --- thumbnails ---------------------------------------------------------

void ViewerWindow::EnterThumbnails(int page) {
    StopSlideshow();
    mode_ = ViewerMode::Thumbnails;
    // The pointer stays visible, since the hide timer never blanks it in this mode.
    unsetCursor();
    // With image_ null nothing is painted behind the page, and a failing cell decode can tell that
    // no picture is up and return here.
    image_ = QImage();
    shownPath_.clear();
    // Clearing wanted_ stops decodes still on their way from putting a picture over the page.
    wanted_.clear();
    update();
    thumbs_->Enter(screen_, page);
}

void ViewerWindow::OpenEntry(int entry) {
    list_.Select(entry);
    mode_ = ViewerMode::Single;
    // Remembered so that a cell whose picture fails to decode leads back to its page; Display
    // forgets it.
    returnPage_ = thumbs_->page().page;
    thumbs_->Leave();
    ShowPic(list_.at(entry));
    setFocus();
}

// --- copying and the wallpaper ------------------------------------------

void ViewerWindow::CopyPicture() {
    if (image_.isNull()) return;
    // A picture already at natural size, or the processed picture, is copied as shown; otherwise
    // the file is decoded again at natural size in the background.
    if (image_.size() == natural_ || shownPath_.isEmpty()) {
        QApplication::clipboard()->setImage(image_);
        return;
    }
    const QString path = shownPath_;
    const QSize natural = natural_;
    InBackground(
        this, [path, natural] { return DecodePicture(path, natural); },
        [this](const std::optional<ViewerPicture>& decoded) {
            if (decoded)
                QApplication::clipboard()->setImage(decoded->image);
            else
                Tip(QStringLiteral("【错误提示】无法复制图像。"));
        });
}

void ViewerWindow::MakeWallpaper(int style) {
    if (image_.isNull()) return;
    // The picture on screen at its natural size, in a file of its own that
    // stays when the viewer closes.
    const QString path = shownPath_;
    // Captured by value, so a change of picture during the background work does not change what is
    // saved.
    const QSize natural = natural_;
    const QImage shown = image_;
    // Chosen on this thread, which removes earlier copies before the new one is written.
    const QString target = NewWallpaperPath(options_.wallpaperFolder);
    const Desktop desktop = DesktopFromName(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    InBackground(
        this,
        [path, natural, shown, target, style, desktop] {
            QImage picture = shown;
            // A screen-sized decode is replaced by a natural-size one; if that decode fails, the
            // shown image is saved instead.
            if (!path.isEmpty() && shown.size() != natural) {
                if (const std::optional<ViewerPicture> full = DecodePicture(path, natural)) picture = full->image;
            }
            if (!picture.save(target, "PNG")) return false;
            // A failed save and a refused wallpaper give the same false, the same tip and the same
            // wallpaperDone(false).
            return SetWallpaper(target, WallpaperStyle(style), desktop);
        },
        [this](bool ok) {
            if (!ok) Tip(QStringLiteral("【错误提示】无法设置桌面背景:当前桌面不接受程序设置的背景图片。"));
            Q_EMIT wallpaperDone(ok);
        });
}

// --- events -------------------------------------------------------------

void ViewerWindow::paintEvent(QPaintEvent*) {
    if (image_.isNull() || mode_ == ViewerMode::Thumbnails) return;
    QPainter painter(this);
    // Smoothing is used only when the image is scaled, for example a screen-sized decode stretched
    // to the natural size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, rect_.size() != image_.size());
    painter.drawImage(rect_, image_);
}

void ViewerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: close(); return;
        case Qt::Key_Right:
        case Qt::Key_Down: Step(1); return;
        case Qt::Key_Left:
        case Qt::Key_Up: Step(-1); return;
        case Qt::Key_Home:
            GoTo(0);
            return;
        case Qt::Key_End:
            GoTo(list_.count() - 1);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Zoom(kZoomStep);
            return;
        case Qt::Key_Minus:
            Zoom(1 / kZoomStep);
            return;
        default: QWidget::keyPressEvent(event);
    }
}

void ViewerWindow::mousePressEvent(QMouseEvent* event) {
    ResetPointerTimer();
    // At the natural size or zoomed: fitted pictures never overhang the screen.
    if (event->button() == Qt::LeftButton && !mImgSA_->isChecked() && rect_.contains(event->position().toPoint()) &&
        CanPan(rect_.size(), screen_) && mode_ != ViewerMode::Thumbnails) {
        // anchor_ holds the last pointer position, and each move pans by the difference from it.
        panning_ = true;
        anchor_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
}

void ViewerWindow::mouseMoveEvent(QMouseEvent* event) {
    ResetPointerTimer();
    if (!panning_ || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    const QRect moved = PanBy(rect_, screen_, at.x() - anchor_.x(), at.y() - anchor_.y());
    // The anchor follows the pointer even when PanBy stopped at an edge, so moving back pans at
    // once.
    anchor_ = at;
    if (moved != rect_) {
        rect_ = moved;
        update();
    }
}

void ViewerWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && panning_) {
        panning_ = false;
        unsetCursor();
        ResetPointerTimer();
    }
}

void ViewerWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) close();
}

void ViewerWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Shows the pointer for the menu even if the hide timer had blanked it.
    unsetCursor();
    menu_->popup(event->globalPos());
}

void ViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a full-screen, non-empty size that differs from screen_ counts; once screen_ takes the
    // new size, the same size does not lay out again.
    if (size() == screen_ || size().isEmpty() || !isFullScreen()) return;
    // The window manager gave another size than the screen's: lay out again.
    screen_ = size();
    if (mode_ == ViewerMode::Thumbnails) {
        // The same page, laid out for the new width.
        EnterThumbnails(thumbs_->page().page);
    } else if (fitted_ || rect_.size() == natural_) {
        if (fitted_) ShowAll();
        else ShowOriginalSize();
    }
}

void ViewerWindow::ResetPointerTimer() {
    // Any mouse activity shows a blanked pointer again and restarts the kPointerHideMs count.
    if (cursor().shape() == Qt::BlankCursor) unsetCursor();
    pointerTimer_->start();
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    // Each step on its own; none depends on the one before.
    if (!options_.processedFile.isEmpty()) QFile::remove(options_.processedFile);
    slideTimer_->stop();
    mSLD_->setChecked(false);
    mode_ = ViewerMode::Single;
    thumbs_->Leave();
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

}  // namespace zamo
