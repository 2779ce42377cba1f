// The main window's side of a hot folder: "监视文件夹...", arrivals in the
// list and the tip line, and the stop button.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "batch/output_folders.h"
#include "list/list_panel.h"
#include "shell/main_window.h"
#include "shell/run_rules.h"
#include "shell/window_tips.h"

namespace zamo {

// The mWatch menu item is wired to a toggle, and the background watch's four signals are routed to
// the tip line and the two handlers below.
void MainWindow::ConnectWatch() {
    connect(action(QStringLiteral("mWatch")), &QAction::triggered, this, &MainWindow::StartOrStopWatch);
    connect(&watch_, &BackgroundWatch::watching, this, [this] {
        // Reads watchFolders_, which StartWatch sets before calling Start, so the tip names the
        // folder just chosen.
        ShowTip(QStringLiteral("【提示】正在监视文件夹 %1,放入的图片将自动处理。")
                    .arg(QDir::toNativeSeparators(watchFolders_.in)));
    });
    connect(&watch_, &BackgroundWatch::arrived, this, &MainWindow::OnArrival);
    connect(&watch_, &BackgroundWatch::problem, this, [this](const QString& message) { ShowTip(message); });
    connect(&watch_, &BackgroundWatch::finished, this, &MainWindow::OnWatchFinished);
}

void MainWindow::StartOrStopWatch() {
    // While a watch runs, the same menu item stops it instead of opening the dialog.
    if (watch_.running()) return StopWatch();
    if (run_.running()) {
        ShowTip(QStringLiteral("【提示】正在处理图片,处理完毕后才能开始监视文件夹。"));
        return;
    }
    WatchDialog dialog(watchFolders_, this);
    // A refused start only shows its message; the dialog is not opened again.
    if (dialog.exec() == QDialog::Accepted) StartWatch(dialog.folders());
}

// Returns false without any message when a watch or a batch run is already going, so callers other
// than the menu must handle that case themselves.
bool MainWindow::StartWatch(const WatchFolders& folders) {
    if (watch_.running() || run_.running()) return false;
    upload_.RefreshHostedSpace();
    const QString problem = WatchFoldersProblem(folders);
    const QString output = QString::fromStdString(job().outputFolder);
    StartRefusal refusal = StartRefusal::None;
    // Refusals are checked in order: a missing output folder, then an unwritable one, then a
    // missing server, and that last one only when uploading is on.
    if (output.isEmpty())
        refusal = StartRefusal::NoOutputFolder;
    else if (!FolderCanTakeFiles(job().outputFolder))
        refusal = StartRefusal::UnwritableOutputFolder;
    else if (job().upload && upload_.account().server.empty())
        refusal = StartRefusal::NoServer;
    // A problem with the watch folders wins over a refusal: its text is shown and the refusal is
    // not.
    if (!problem.isEmpty() || refusal != StartRefusal::None) {
        QMessageBox::critical(this, Title(), problem.isEmpty() ? RefusalMessage(refusal, output) : problem);
        return false;
    }
    // The folders are remembered only once every check has passed; a refused start leaves the
    // previous ones in place.
    watchFolders_ = folders;
    WatchRequest request;
    request.run.job = CurrentJob();
    // The upload target is attached only when the job uploads.
    if (request.run.job.upload) request.run.upload = UploadTarget{upload_.account(), upload_.options()};
    request.run.page = {app_.bShowURLPic, app_.bShowURL};
    // Paths go through QFile::encodeName, which turns them into the file system's local 8-bit
    // encoding before they become std::string.
    request.inFolder = QFile::encodeName(folders.in).toStdString();
    request.doneFolder = QFile::encodeName(folders.done).toStdString();
    request.failedFolder = QFile::encodeName(folders.failed).toStdString();
    request.settle = folders.settle;
    request.poll = folders.poll;
    watch_.Start(std::move(request));
    // The count restarts for each watch; OnArrival and the final tip both read it.
    watchArrivals_ = 0;
    action(QStringLiteral("mWatch"))->setText(QStringLiteral("停止监视文件夹"));
    // During a watch, the stop button becomes the way to stop the watch and the done button stays
    // off; OnWatchFinished restores both.
    cmdDone_->setEnabled(false);
    cmdStop_->setText(QStringLiteral("停止监视"));
    cmdStop_->setVisible(true);
    cmdStop_->setEnabled(true);
    return true;
}

void MainWindow::StopWatch() {
    // Only asks the watch to stop. The button is disabled so the request cannot be sent twice, and
    // the window returns to normal when finished arrives.
    watch_.RequestStop();
    cmdStop_->setEnabled(false);
    ShowTip(QStringLiteral("【提示】正在停止监视,当前的图片处理完毕后停止。"));
}

void MainWindow::OnArrival(const QString& original, const QString& outputPath, bool saved, const QString& problems) {
    // Every arrival is counted, whether it succeeded or failed.
    ++watchArrivals_;
    // The original, now in the done or failed folder, joins the list and is shown.
    listPanel_->AppendAll({original});
    const QString name = QFileInfo(original).fileName();
    // Success needs both a saved output and an empty problem text. For example, a third arrival
    // a.jpg that was saved shows "已处理3张: a.jpg → <output>".
    if (saved && problems.isEmpty())
        ShowTip(QStringLiteral("【提示】监视中已处理%1张: %2 → %3")
                    .arg(watchArrivals_)
                    .arg(name, QDir::toNativeSeparators(outputPath)));
    else
        ShowTip(QStringLiteral("【提示】监视中已处理%1张: %2 未能完成: %3").arg(watchArrivals_).arg(name, problems));
}

void MainWindow::OnWatchFinished(WatchEnd::Reason reason, const QString& message) {
    action(QStringLiteral("mWatch"))->setText(QStringLiteral("监视文件夹..."));
    cmdStop_->setText(QStringLiteral("停止处理"));
    // The label goes back to the batch caption, but the button stays disabled until a run enables
    // it.
    cmdStop_->setEnabled(false);
    cmdDone_->setEnabled(true);
    ShowTip(QStringLiteral("【提示】已停止监视文件夹 %1,共处理%2张图片。")
                .arg(QDir::toNativeSeparators(watchFolders_.in))
                .arg(watchArrivals_));
    windowTips_->Keep();
    // Any reason other than a requested stop also shows its message as an error.
    if (reason != WatchEnd::Stopped) QMessageBox::critical(this, Title(), message);
}

}  // namespace zamo
