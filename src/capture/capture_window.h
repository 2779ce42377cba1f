#pragma once
// The camera window "摄像头拍照" (object name frmCap): the live view of a
// camera (Picture2), the snapshot box (Picture1), "拍照" and "重来" in Frame1,
// "确定" (cmdOK, the default button) and "取消" (cmdNO). With several cameras
// a choice list (cmbCamera) above the live view picks one, the first at the
// start.
//
// "拍照" (Command1) takes the newest frame at the camera's full resolution
// into the snapshot box and hides the live view; "重来" (Command2) clears it
// and shows the live view again. "确定" is enabled only while a snapshot is
// shown: it writes the snapshot under a fresh name in the user folder and
// closes the window accepted once the file is complete; savedPath() names it.
// "取消", Esc and the close box change nothing. Closing releases the camera.
//
// Frames come from a FrameSource through the window's video sink. A source
// without cameras, or a camera that fails, shows "没有摄像头或发生错误！请检查。"
// and leaves "拍照" disabled; the window stays open.

#include <QDateTime>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QPushButton;
class QVideoSink;

namespace zamo {

class FrameSource;
class LiveView;
class SnapshotBox;

class CaptureWindow : public QDialog {
    Q_OBJECT
public:
    // Snapshots go into `userFolder` (created when missing); message boxes
    // carry `programTitle`.
    CaptureWindow(std::unique_ptr<FrameSource> source, QString userFolder, QString programTitle,
                  QWidget* parent = nullptr);
    ~CaptureWindow() override;

    // The snapshot file "确定" wrote; empty before.
    QString savedPath() const { return savedPath_; }
    QVideoSink* videoSink() const { return sink_; }

    // The message box on screen (shown without blocking), or null; and the
    // text of the last one shown.
    QMessageBox* messageBox() const { return box_; }
    QString lastMessage() const { return lastMessage_; }

    // The moment a snapshot's name is made from (the wall clock by default).
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls(bool chooser);
    void StartCamera(int index);
    void CameraFailed();
    void Take();
    void Retake();
    void Confirm();
    void Saved(const QString& path, const std::optional<QString>& error);
    void Refresh();
    void ShowMessage(QMessageBox::Icon icon, const QString& text);

    std::unique_ptr<FrameSource> source_;
    QString userFolder_;
    QString title_;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    QVideoSink* sink_;

    QComboBox* cmbCamera_ = nullptr;
    LiveView* live_;
    SnapshotBox* snapshot_;
    QFrame* frame1_;
    QPushButton *take_, *retake_, *ok_, *cancel_;
    QPointer<QMessageBox> box_;
    QString lastMessage_;

    bool started_ = false;
    bool hasFrame_ = false;
    bool awaitingFirstFrame_ = true;
    bool failed_ = false;
    bool taken_ = false;
    bool saving_ = false;
    QString savedPath_;
};

}  // namespace zamo
