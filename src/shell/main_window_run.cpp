// The main window's side of a batch run: the start checks, progress, stop
// and the end of a run.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "batch/catalog_plan.h"
#include "batch/error_log.h"
#include "batch/output_folders.h"
#include "engine/fitted_picture.h"
#include "job/job_panel.h"
#include "job/job_panel_rules.h"
#include "job/output_target_rules.h"
#include "job/preview_panel.h"
#include "list/list_panel.h"
#include "platform/desktop_open.h"
#include "platform/pixels_image.h"
#include "shell/main_window.h"
#include "shell/run_rules.h"
#include "shell/window_tips.h"

namespace zamo {

void MainWindow::StartRun() {
    if (run_.running() || watch_.running()) return;
    StartState state;
    state.pictures = listPanel_->pictures().count();
    state.sizeMode = job().sizeMode;
    state.sizeModeCount = jobPanel_->sizeEntryCount();
    state.widthText = jobPanel_->widthText();
    state.heightText = jobPanel_->heightText();
    if (const auto preset = SizePresetFor(job().sizeMode)) {
        state.widthEditable = preset->widthEnabled;
        state.heightEditable = preset->heightEnabled;
    }
    state.outputFolder = QString::fromStdString(job().outputFolder);
    state.outputFolderTakesFiles = state.outputFolder.isEmpty() || FolderCanTakeFiles(job().outputFolder);
    state.upload = job().upload;
    upload_.RefreshHostedSpace();
    state.server = QString::fromStdString(upload_.account().server);
    const StartRefusal refusal = CheckRunStart(state);
    if (refusal != StartRefusal::None) {
        QMessageBox::critical(this, Title(), RefusalMessage(refusal, state.outputFolder));
        Q_EMIT startRefused(refusal);
        OpenFollowUp(refusal);
        return;
    }
    // A template the product table cannot fill would name or caption every picture wrongly.
    if (const auto error = catalog_ ? CatalogJobError(catalog_->catalog(), job()) : std::nullopt) {
        QMessageBox::critical(this, Title(), QString::fromStdString(*error));
        return;
    }
    if (ShouldAskToMinimise(state.pictures, state.upload) &&
        QMessageBox::question(this, Title(),
                              QStringLiteral("处理这些图片可能需要较长时间。为不干扰您的工作,软件将在最小化状态下运行。\r\n确认最小化吗？"),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        showMinimized();
    }

    cmdStop_->setVisible(true);
    cmdStop_->setEnabled(true);
    cmdDone_->setEnabled(false);
    progress_->setRange(0, state.pictures);
    progress_->setValue(0);
    progress_->setVisible(true);
    runUploads_ = state.upload;

    RunRequest request;
    request.job = CurrentJob();
    for (int i = 0; i < listPanel_->pictures().count(); ++i) {
        request.pictures.push_back(listPanel_->pictures().at(i).toStdString());
        request.notes.push_back(listPanel_->pictures().note(i).toStdString());
    }
    if (runUploads_) request.upload = UploadTarget{upload_.account(), upload_.options(), upload_.bucket()};
    request.page = {app_.bShowURLPic, app_.bShowURL};
    if (catalog_) request.catalog = catalog_->catalog();
    const int shown = std::max(0, ShownTarget(request.job, preview_->chosenTarget()));
    run_.Start(std::move(request), shown);
}

// What a refused start opens so the user can mend it.
void MainWindow::OpenFollowUp(StartRefusal refusal) {
    switch (refusal) {
        case StartRefusal::EmptyList: AddPictures(); break;
        case StartRefusal::ZeroSize:
        case StartRefusal::InvalidWidth: jobPanel_->FocusWidth(); break;
        case StartRefusal::InvalidHeight: jobPanel_->FocusHeight(); break;
        case StartRefusal::NoOutputFolder:
        case StartRefusal::UnwritableOutputFolder: jobPanel_->ChooseOutputFolder(); break;
        case StartRefusal::NoServer: OpenUploadSettings(); break;
        case StartRefusal::None: break;
    }
}

void MainWindow::StopRun() {
    if (watch_.running()) return StopWatch();
    run_.RequestStop();
    cmdDone_->setEnabled(true);
    cmdStop_->setEnabled(false);
}

void MainWindow::OnPictureFinished(int, int done, int total, const QString& outputPath, bool saved) {
    cmdDone_->setText(ProgressCaption(done, total));
    progress_->setValue(done);
    if (!saved) return;
    // Decoding every finished picture would cost the run time; a few a second are enough to see.
    lastFinished_ = outputPath;
    if (!runPreview_) {
        runPreview_ = new QTimer(this);
        runPreview_->setSingleShot(true);
        runPreview_->setInterval(250);
        connect(runPreview_, &QTimer::timeout, this, [this] { ShowPicture(lastFinished_); });
    }
    if (!runPreview_->isActive()) runPreview_->start();
}

// Shows a finished picture in the preview, fitted into the preview box,
// decoded by the engine that wrote it.
void MainWindow::ShowPicture(const QString& path) {
    const QSize box = picImg_->size();
    if (box.isEmpty()) return;
    const Result<RgbaPixels> pixels =
        LoadFittedPicture(QFile::encodeName(path).toStdString(), box.width(), box.height());
    if (!pixels) return;
    const QImage image = ImageFromPixels(pixels.value());
    if (image.isNull()) return;
    QLabel* imgM = preview_->image();
    imgM->setPixmap(QPixmap::fromImage(image));
    imgM->setGeometry(FitPreview(image.size(), box));
    imgM->setVisible(true);
}

void MainWindow::OnRunFinished() {
    const RunSummary& summary = run_.summary();
    const QString folder = QString::fromStdString(job().outputFolder);
    if (summary.refused) {
        QMessageBox::critical(this, Title(),
                              QString::fromStdString(*summary.refused) +
                                  QStringLiteral("。\r\n没有处理任何图片,请换用较小的边框或水印图片。"));
    }
    if (summary.unwritableFolder) {
        QMessageBox::critical(
            this, Title(),
            QStringLiteral("无法写入输出文件夹:") + QString::fromStdString(*summary.unwritableFolder) +
                QStringLiteral("\r\n文件夹不存在、已满或没有写入权限。处理已停止,请重新设置输出文件夹。"));
    }
    if (runUploads_) {
        FinishUploads(folder);
    } else if (app_.bAutoODir) {
        OpenOutputFolder(folder);
    }
    if (isMinimized()) showMaximized();

    if (runPreview_) runPreview_->stop();
    // The run's pictures were shown in the preview's place; the list's selection is shown again.
    preview_->ShowAgain();
    RunEnd end;
    end.uploaded = runUploads_;
    end.warnAboutErrors = summary.errorLog.has_value();
    end.total = summary.total;
    end.saved = summary.saved;
    end.files = summary.files;
    end.filesSaved = summary.filesSaved;
    end.stopped = summary.stopped;
    ShowTip(ClosingMessage(end));
    windowTips_->Keep();
    cmdDone_->setText(QStringLiteral("开始处理"));
    cmdDone_->setEnabled(true);
    cmdStop_->setEnabled(false);
    progress_->setVisible(false);
    CheckRunOutputs();
    // After the tip and the buttons: the window behind the box already shows the run's end.
    if (!summary.unwritableFolder) ReportProblems(summary);
    Q_EMIT runFinished();
}

// Every picture or file that went wrong, with its reason, in a list the
// closing box opens: the box that offers the error log, or one of its own
// when the job keeps no log.
void MainWindow::ReportProblems(const RunSummary& summary) {
    if (summary.problems.empty()) return;
    QStringList lines;
    for (const std::string& line : summary.problems) lines << QString::fromStdString(line);
    QMessageBox box(this);
    box.setWindowTitle(Title());
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    const std::optional<EndFile>& log = summary.errorLog;
    if (log && !log->error) {
        const QString logPath = QString::fromStdString(log->path);
        box.setIcon(QMessageBox::Question);
        box.setText(QStringLiteral("在处理过程中发生错误,这些错误已经保存到") + logPath +
                    QStringLiteral("。\r\n现在查看错误记录吗？"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        if (box.exec() == QMessageBox::Yes) OpenTextFile(logPath);
        return;
    }
    // A log that could not be written says why; without a log the list is the only record.
    box.setIcon(log ? QMessageBox::Critical : QMessageBox::Warning);
    box.setText(
        log ? QString::fromStdString(*log->error)
            : QStringLiteral("在处理过程中发生%1处错误,点击“显示详情”可查看未能完成的图片和原因。").arg(lines.size()));
    box.exec();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (run_.running() && QMessageBox::question(this, Title(), QStringLiteral("正在处理图片,确定要停止处理并退出吗？"),
                                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    if (watch_.running() &&
        QMessageBox::question(this, Title(), QStringLiteral("正在监视文件夹,确定要停止监视并退出吗？"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Pictures in progress finish; every output is renamed into place whole.
    // Their uploads, and any talk with the hosted space, are given up.
    run_.RequestStop();
    watch_.RequestStop();
    upload_.AbandonTransfers();
    event->accept();
}

}  // namespace zamo
