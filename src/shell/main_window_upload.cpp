// The main window's side of uploading: the upload switch with its warning and
// the full-space check, the upload settings, and the page of uploaded pictures
// at the end of a run.

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>

#include "batch/upload_page.h"
#include "list/list_panel.h"
#include "platform/desktop_open.h"
#include "shell/main_window.h"
#include "shell/upload_settings_dialog.h"

namespace zamo {

void MainWindow::UploadSwitched(bool on) {
    if (!on) return;
    QMessageBox::warning(this, QStringLiteral("敬告"),
                         QStringLiteral("严禁上传淫秽、暴力、反动等国家禁止或有违道德图片！\r\n\r\n"
                                        "请自觉遵守法律法规和道德规范，共创良好网络环境。"));
    // The hosted personal folder is measured even when uploads go to an own server.
    upload_.Measure();
}

void MainWindow::SpaceMeasured(bool full) {
    if (!full || !job().upload) return;
    QMessageBox::critical(this, Title(), QStringLiteral("图片空间已满，不能上传"));
    model_.Edit(JobChange::Output, [](JobSettings& job) { job.upload = false; });
}

void MainWindow::OpenUploadSettings() {
    ShowTip(QStringLiteral("【提示】该设置用于上传图片到互联网。"));
    upload_.RefreshHostedSpace();
    UploadSettingsDialog dialog(store_, upload_.hosted(), programFolder_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    upload_.setAccount(dialog.account());
    upload_.setBucket(dialog.bucket());
}

void MainWindow::FinishUploads(const QString& folder) {
    const std::optional<EndFile>& page = run_.summary().page;
    // A page left from an earlier run must not be shown as this run's.
    const bool written = page && !page->error;
    if (page && page->error) QMessageBox::critical(this, Title(), QString::fromStdString(*page->error));
    if (app_.bAutoODir) OpenOutputFolder(folder);
    if (app_.bAutoURL && written) OpenPage(QString::fromStdString(page->path));
}

}  // namespace zamo
