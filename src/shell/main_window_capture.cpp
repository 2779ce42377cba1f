// The main window's side of the camera window: the hint, the window, and a
// confirmed snapshot into the picture list.

#include <QDir>

#include "capture/capture_window.h"
#include "capture/frame_source.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "platform/program_folder.h"

namespace zamo {

void MainWindow::OpenCamera() {
    ShowTip(QStringLiteral("【提示】请确保摄像头已经与您的电脑连接好。"));
    std::unique_ptr<FrameSource> source = cameraSource_ ? cameraSource_() : std::make_unique<CameraSource>();
    CaptureWindow window(std::move(source), QDir(WorkingRoot(programFolder_)).filePath(QStringLiteral("user")),
                         Title(), this);
    if (window.exec() != QDialog::Accepted) return;
    listPanel_->AppendSnapshot(window.savedPath());
    ShowWebPanel(false);
}

}  // namespace zamo
