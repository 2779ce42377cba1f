/*
 * Runs the camera dialog from a handful of flags (hasFrame_, failed_, taken_, saving_) that the
 * camera, the buttons and the save worker change, while Refresh derives every control's enabled
 * state and the live view's visibility from them. The constructor builds the controls and connects
 * the signals, and the camera starts on the first show. Frames reach the live view through the
 * video sink, and Take copies the newest one into the snapshot box. Confirm writes the snapshot on
 * a worker whose result comes back in Saved, and done refuses to close while that write runs.
 */
#include "capture/capture_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QVideoFrame>
#include <QVideoSink>

#include "capture/frame_source.h"
#include "capture/frame_views.h"
#include "platform/button_painter.h"
#include "platform/in_background.h"
#include "platform/twips.h"
#include "capture/snapshot_file.h"

namespace zamo {
namespace {

// CameraFailed compares the open box's text with this one, so a repeated failure does not stack up
// several boxes.
const QString kNoCamera = QStringLiteral("没有摄像头或发生错误！请检查。");

// The design, in twips: the snapshot box on the left with the live view
// centred over it, the buttons on the right; the camera choice, when there
// is one, above both.
constexpr int kMargin = 120;
// BuildControls adds this row, plus a 90-twip gap, above everything else only when there is a
// choice of cameras.
constexpr int kChooserHeight = 330;
constexpr int kSnapshotWidth = 4850, kSnapshotHeight = 3650;
constexpr int kLiveWidth = 2955, kLiveHeight = 2010;
// The button column starts 150 twips right of the snapshot box: 120 + 4850 + 150 = 5120.
constexpr int kButtonsLeft = kMargin + kSnapshotWidth + 150;
constexpr int kButtonsWidth = 1560, kButtonHeight = 450;

}  // namespace

CaptureWindow::CaptureWindow(std::unique_ptr<FrameSource> source, QString userFolder, QString programTitle,
                             QWidget* parent)
    : QDialog(parent), source_(std::move(source)), userFolder_(std::move(userFolder)),
      title_(std::move(programTitle)), sink_(new QVideoSink(this)) {
    setObjectName(QStringLiteral("frmCap"));
    setWindowTitle(QStringLiteral("摄像头拍照"));
    const QStringList cameras = source_->cameras();
    // A single camera needs no choice, so the combo box exists only for two or more cameras;
    // otherwise cmbCamera_ stays null and is checked before each use.
    BuildControls(cameras.size() > 1);
    if (cmbCamera_) {
        cmbCamera_->addItems(cameras);
        // The signal carries the newly chosen index, and StartCamera restarts the source with it.
        connect(cmbCamera_, &QComboBox::currentIndexChanged, this, &CaptureWindow::StartCamera);
    }

    // Every frame from the source lands here. The empty frame that StartCamera pushes clears
    // hasFrame_, which disables 拍照 until the new camera delivers a real frame.
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        live_->SetFrame(frame);
        hasFrame_ = frame.isValid();
        Refresh();
        // The first picture puts the focus on "拍照", so that Space takes it.
        if (awaitingFirstFrame_ && take_->isEnabled()) {
            awaitingFirstFrame_ = false;
            take_->setFocus();
        }
    });
    connect(source_.get(), &FrameSource::failed, this, &CaptureWindow::CameraFailed);
    connect(take_, &QPushButton::clicked, this, &CaptureWindow::Take);
    connect(retake_, &QPushButton::clicked, this, &CaptureWindow::Retake);
    connect(ok_, &QPushButton::clicked, this, &CaptureWindow::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &CaptureWindow::reject);
    // Shows the pressed point as x-y in the box's own pixels, for example 12-40.
    connect(snapshot_, &SnapshotBox::pressed, this, [this](QPoint at) {
        ShowMessage(QMessageBox::NoIcon, QStringLiteral("%1-%2").arg(at.x()).arg(at.y()));
    });
    InstallButtonPainter(this);
    Refresh();
}

// Stops the source on destruction as well, so the camera is released even if done never ran.
CaptureWindow::~CaptureWindow() { source_->Stop(); }

void CaptureWindow::BuildControls(bool chooser) {
    // With the chooser, everything below it starts at 120 + 330 + 90 = 540 twips; without it, at
    // 120.
    const int top = kMargin + (chooser ? kChooserHeight + 90 : 0);
    if (chooser)
        cmbCamera_ = MakeControl<QComboBox>(this, QStringLiteral("cmbCamera"),
                                            {kMargin, kMargin, kSnapshotWidth, kChooserHeight});
    snapshot_ = MakeControl<SnapshotBox>(this, QStringLiteral("Picture1"),
                                         {kMargin, top, kSnapshotWidth, kSnapshotHeight});
    // The live view sits in the middle of the snapshot box: (4850 - 2955) / 2 = 947 twips in from
    // its left and (3650 - 2010) / 2 = 820 down.
    live_ = MakeControl<LiveView>(this, QStringLiteral("Picture2"),
                                  {kMargin + (kSnapshotWidth - kLiveWidth) / 2,
                                   top + (kSnapshotHeight - kLiveHeight) / 2, kLiveWidth, kLiveHeight});

    frame1_ = MakeControl<QFrame>(this, QStringLiteral("Frame1"), {kButtonsLeft, top, kButtonsWidth, 1290});
    frame1_->setFrameShape(QFrame::StyledPanel);
    take_ = MakeControl<QPushButton>(frame1_, QStringLiteral("Command1"), {150, 180, kButtonsWidth - 300, kButtonHeight},
                                     QStringLiteral("拍照"));
    retake_ = MakeControl<QPushButton>(frame1_, QStringLiteral("Command2"),
                                       {150, 720, kButtonsWidth - 300, kButtonHeight}, QStringLiteral("重来"));
    // 确定 and 取消 are stacked so that the bottom of 取消 lines up with the bottom of the snapshot box,
    // with 120 twips between the two buttons.
    ok_ = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"),
                                   {kButtonsLeft, top + kSnapshotHeight - 2 * kButtonHeight - 120, kButtonsWidth,
                                    kButtonHeight},
                                   QStringLiteral("确定"));
    cancel_ = MakeControl<QPushButton>(this, QStringLiteral("cmdNO"),
                                       {kButtonsLeft, top + kSnapshotHeight - kButtonHeight, kButtonsWidth,
                                        kButtonHeight},
                                       QStringLiteral("取消"));
    ok_->setDefault(true);
    // Only 确定 takes Enter; without auto-default, a focused 拍照, 重来 or 取消 does not become the
    // default button.
    for (QPushButton* b : {take_, retake_, cancel_}) b->setAutoDefault(false);
    // The twip design is converted to pixels for a fixed size; the width is 120 + 4850 + 150 +
    // 1560 + 120 = 6800 twips.
    setFixedSize(PxRect({0, 0, kButtonsLeft + kButtonsWidth + kMargin, top + kSnapshotHeight + kMargin}).size());
}

void CaptureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; started_ keeps a hide and reshow from restarting the camera.
    if (started_) return;
    started_ = true;
    if (source_->cameras().isEmpty()) {
        CameraFailed();
    } else {
        StartCamera(0);
    }
}

void CaptureWindow::StartCamera(int index) {
    failed_ = false;
    // Clearing the sink first drops the old camera's last frame, so hasFrame_ stays false until
    // the new camera delivers.
    sink_->setVideoFrame(QVideoFrame());
    source_->Start(index, sink_);
    Refresh();
}

void CaptureWindow::CameraFailed() {
    failed_ = true;
    Refresh();
    // A camera may keep reporting its failure: one box says it.
    if (!box_ || box_->text() != kNoCamera) ShowMessage(QMessageBox::Critical, kNoCamera);
}

// The newest frame, at the camera's full resolution.
void CaptureWindow::Take() {
    // Reads the sink's current frame, so the still is what the live view shows at that moment;
    // with no frame yet the image is null and Take does nothing.
    const QImage still = sink_->videoFrame().toImage().convertToFormat(QImage::Format_RGB32);
    if (still.isNull()) return;
    snapshot_->SetPicture(still);
    taken_ = true;
    Refresh();
    // Moving focus to 确定 lets Space confirm the snapshot just taken.
    ok_->setFocus();
}

void CaptureWindow::Retake() {
    snapshot_->SetPicture(QImage());
    taken_ = false;
    Refresh();
    take_->setFocus();
}

// The file is written on a worker; the window closes once it is complete,
// and stays open with the snapshot when it cannot be written.
void CaptureWindow::Confirm() {
    // Rejects a second click while a save is running, and rejects confirming with no snapshot.
    if (!taken_ || saving_) return;
    saving_ = true;
    Refresh();
    QDir().mkpath(userFolder_);
    // clock_ supplies the moment the name is made from, and existing files push the name on to -2,
    // -3 and so on.
    const QString path =
        SnapshotName(userFolder_, clock_(), [](const QString& name) { return QFileInfo::exists(name); });
    // The worker receives copies of the picture and path, so it never touches the widgets.
    const QImage picture = snapshot_->picture();
    InBackground(
        this, [picture, path] { return SaveSnapshot(picture, path); },
        [this, path](const std::optional<QString>& error) { Saved(path, error); });
}

void CaptureWindow::Saved(const QString& path, const std::optional<QString>& error) {
    saving_ = false;
    // saving_ is already cleared, so Refresh re-enables 重来 and 确定 and the snapshot stays for
    // another try.
    if (error) {
        Refresh();
        ShowMessage(QMessageBox::Critical, QStringLiteral("照片未能保存：%1。").arg(*error));
        return;
    }
    // savedPath_ is set before accept, so the caller sees it as soon as the dialog returns.
    savedPath_ = path;
    accept();
}

void CaptureWindow::done(int result) {
    // A snapshot being written is waited for, so that no file is left behind unlisted.
    if (saving_) return;
    // accept, reject, Esc and the close box all pass through done, so the camera is released here.
    source_->Stop();
    QDialog::done(result);
}

void CaptureWindow::Refresh() {
    live_->setVisible(!taken_);
    // 拍照 needs a delivered frame, a working camera, no snapshot shown and no save running.
    take_->setEnabled(!taken_ && hasFrame_ && !failed_ && !saving_);
    retake_->setEnabled(taken_ && !saving_);
    ok_->setEnabled(taken_ && !saving_);
    cancel_->setEnabled(!saving_);
    if (cmbCamera_) cmbCamera_->setEnabled(!saving_);
}

void CaptureWindow::ShowMessage(QMessageBox::Icon icon, const QString& text) {
    // lastMessage_ keeps the text even after the box is closed and deleted.
    lastMessage_ = text;
    // Only one box is shown at a time. WA_DeleteOnClose deletes the old box when it closes, and
    // the QPointer box_ then turns null.
    if (box_) box_->close();
    box_ = new QMessageBox(icon, title_, text, QMessageBox::Ok, this);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    // open shows the box window-modal without blocking, so frames keep arriving behind it.
    box_->open();
}

}  // namespace zamo
