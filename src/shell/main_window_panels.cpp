// The main window's panels wired to each other: the list selects what the
// preview shows, the job panel's and the list's requests open the choosers,
// and job files are saved and loaded through the job model.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>

#include "engine/atomic_file.h"
#include "engine/bmp_codec.h"
#include "job/job_panel.h"
#include "batch/job_file.h"
#include "list/list_panel.h"
#include "list/picture_info.h"
#include "shell/main_window.h"
#include "job/preview_panel.h"
#include "job/target_bar.h"
#include "platform/file_dialog.h"
#include "platform/program_folder.h"
#include "shell/choosers.h"

namespace zamo {
namespace {

const QString kNoPreview = QStringLiteral("【操作错误】没有可预览的图片。");

}  // namespace

void MainWindow::ConnectPanels() {
    auto tip = [this](const QString& t) { ShowTip(t); };
    connect(listPanel_, &ListPanel::tipRequested, this, tip);
    connect(jobPanel_, &JobPanel::tipRequested, this, tip);
    connect(preview_, &PreviewPanel::tipRequested, this, tip);
    connect(targetBar_, &TargetBar::tipRequested, this, tip);
    // The strip under the preview comes and goes with the targets.
    connect(targetBar_, &TargetBar::wantedChanged, this, &MainWindow::Relayout);

    connect(listPanel_, &ListPanel::noticeRequested, this, &MainWindow::ShowNotice);
    connect(listPanel_, &ListPanel::webPanelRequested, this, &MainWindow::ShowWebPanel);
    connect(listPanel_, &ListPanel::pictureSelected, this, &MainWindow::SelectPicture);
    connect(listPanel_, &ListPanel::previewCleared, preview_, &PreviewPanel::Clear);
    // No picture is shown any more: the title names none.
    connect(listPanel_, &ListPanel::previewCleared, this, [this] { setWindowTitle(Title()); });
    connect(listPanel_, &ListPanel::addPicturesRequested, this, &MainWindow::AddPictures);
    connect(listPanel_, &ListPanel::addFolderRequested, this, &MainWindow::AddFolder);

    // The choosers answer before the panel goes on: direct connections.
    connect(jobPanel_, &JobPanel::watermarkChooserRequested, this, &MainWindow::ChooseWatermark, Qt::DirectConnection);
    connect(jobPanel_, &JobPanel::outputFolderChooserRequested, this, &MainWindow::ChooseOutputFolder,
            Qt::DirectConnection);
    connect(jobPanel_, &JobPanel::placeWatermarkRequested, preview_, &PreviewPanel::PlaceWatermark);
    connect(jobPanel_, &JobPanel::placeStartPointRequested, preview_, &PreviewPanel::PlaceStartPoint);
    connect(jobPanel_, &JobPanel::optionsRequested, this, &MainWindow::OpenOptions);
    connect(jobPanel_, &JobPanel::uploadSwitched, this, &MainWindow::UploadSwitched);

    connect(preview_, &PreviewPanel::pictureShown, this, [this](bool error) {
        web_->setVisible(false);
        // Shown again after it failed (the job was mended): the error tip no longer holds.
        if (!error && previewFailed_) {
            if (const auto info = PictureInfoLine(listPanel_->selectedPicture())) ShowTip(*info);
        }
        previewFailed_ = error;
    });
    connect(preview_, &PreviewPanel::hasPictureChanged, jobPanel_, &JobPanel::SetPictureShown);
    connect(preview_, &PreviewPanel::fullScreenRequested, this, &MainWindow::FullScreenPreview);
    connect(preview_, &PreviewPanel::stepRequested, this, &MainWindow::Step);

    connect(action(QStringLiteral("mSaveJob")), &QAction::triggered, this, [this] {
        const QString path = ChooseFileToSave(this, QStringLiteral("保存任务"), QStringLiteral("Zamo任务 (*.ini)"));
        if (!path.isEmpty() && !SaveJobFile(path)) ShowTip(QStringLiteral("【错误提示】任务无法保存到:") + path);
    });
    connect(action(QStringLiteral("mLoadJob")), &QAction::triggered, this, [this] {
        const QString path = ChooseFileToOpen(this, QStringLiteral("载入任务"), QStringLiteral("Zamo任务 (*.ini)"));
        if (!path.isEmpty()) OpenJobFile(path);
    });
}

void MainWindow::SelectPicture(const QString& path) {
    preview_->ShowPicture(path);
    setWindowTitle(Title() + QStringLiteral(" - ") + path);
}

void MainWindow::Step(int step) {
    if (!listPanel_->SelectRelative(step)) QApplication::beep();
}

void MainWindow::AddPictures() {
    ShowTip(QStringLiteral("【提示】选择要添加的图片,可多选。"));
    listPanel_->AddPictures(zamo::ChoosePictures(model_, store_, app_.lastFolder, this));
}

void MainWindow::AddFolder() {
    ShowTip(QStringLiteral("【提示】请选择文件夹,该文件夹内所有图片将被添加。"));
    listPanel_->AddFolder(ChooseFolderOfPictures(model_, store_, app_.lastFolder, this));
}

void MainWindow::ChooseOutputFolder() { zamo::ChooseOutputFolder(model_, store_, app_.lastFolder, this); }

void MainWindow::ChooseWatermark() { zamo::ChooseWatermark(model_, store_, programFolder_, this); }

void MainWindow::FullScreenPreview() {
    if (job().sizeMode == kCustomSize &&
        (jobPanel_->heightText() == QLatin1String("0") || jobPanel_->widthText() == QLatin1String("0"))) {
        QMessageBox::critical(this, Title(), QStringLiteral("图片尺寸不能同时为0！"));
        jobPanel_->FocusWidth();
        return;
    }
    if (!preview_->hasPicture()) {
        ShowTip(kNoPreview);
        return;
    }
    // The viewer shows this file and deletes it when it closes. Written by the
    // engine's own bitmap writer, whole or not at all.
    const QImage picture = preview_->picture().convertToFormat(QImage::Format_RGB888);
    const std::vector<std::uint8_t> bmp =
        EncodeBmp24(picture.width(), picture.height(), picture.constBits(), std::size_t(picture.bytesPerLine()));
    if (bmp.empty() || WriteBytesAtomically(PreviewFile().toStdString(), bmp)) {
        ShowTip(QStringLiteral("【错误提示】无法保存全屏预览的图片:") + PreviewFile());
        return;
    }
    OpenViewer(ViewerSource::Processed, ViewerMode::Single);
}

bool MainWindow::SaveJobFile(const QString& path) const {
    const std::string text = JobFileText(CurrentJob());
    return !WriteBytesAtomically(path.toStdString(), {text.begin(), text.end()});
}

void MainWindow::OpenJobFile(const QString& path) {
    // The reason first (it names the key and the value), so the tip line shows it whatever the path's length.
    if (const auto error = LoadJobFile(path))
        ShowTip(QStringLiteral("【错误提示】任务文件无法读取:") + QString::fromStdString(*error) +
                QStringLiteral("(") + path + QStringLiteral(")"));
}

std::optional<std::string> MainWindow::LoadJobFile(const QString& path) {
    JobSettings job;
    if (auto error = zamo::LoadJobFile(path.toStdString(), job)) return error;
    ApplyJob(job);
    return std::nullopt;
}

void MainWindow::ApplyJob(const JobSettings& job) {
    JobSettings applied = job;
    if (applied.outputFolder.empty()) applied.outputFolder = model_.job().outputFolder;
    // What the window keeps beside a job file's settings.
    applied.upload = model_.job().upload;
    model_.Replace(applied);
}

}  // namespace zamo
