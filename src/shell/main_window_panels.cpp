// The main window's panels: the picture list, the job panel and the live
// preview, wired to each other and to the choosers.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

#include "atomic_file.h"
#include "chooser_dialog.h"
#include "job_file.h"
#include "job_panel.h"
#include "job_panel_rules.h"
#include "list_panel.h"
#include "main_window.h"
#include "preview_panel.h"
#include "program_folder.h"

namespace zamo {
namespace {

const QString kNoPreview = QStringLiteral("【操作错误】没有可预览的图片。");

}  // namespace

void MainWindow::BuildPanels() {
    const QString root = WorkingRoot(programFolder_);
    ListHooks list;
    list.showTip = [this](const QString& t) { ShowTip(t); };
    list.showWebPanel = [this](bool show) { ShowWebPanel(show); };
    list.renderSelected = [this] { preview_->Refresh(); };
    list.clearPreview = [this] { preview_->Clear(); };
    list.processedPicture = [this] { return preview_->picture(); };
    list.choosePictures = [this] { return ChoosePictures(); };
    list.chooseFolder = [this] { return ChooseFolderOfPictures(); };
    list.setTitle = [this](const QString& path) { setWindowTitle(Title() + QStringLiteral(" - ") + path); };
    list.showNotice = [this] { ShowNotice(); };
    listPanel_ = new ListPanel(this, QDir(root).filePath(QStringLiteral("user")), std::move(list));

    JobPanelHooks job;
    job.showTip = [this](const QString& t) { ShowTip(t); };
    job.refreshPreview = [this] { preview_->Refresh(); };
    job.previewHasPicture = [this] { return preview_->hasPicture(); };
    job.chooseWatermark = [this] { ChooseWatermark(); };
    job.chooseOutputFolder = [this] { ChooseOutputFolder(); };
    job.showPlacementHandle = [this] { preview_->ShowHandle(); };
    jobPanel_ = new JobPanel(this, job_, store_, programFolder_, std::move(job));

    PreviewHooks preview;
    preview.selectedPicture = [this] { return listPanel_->selectedPicture(); };
    preview.selectRelative = [this](int step) { return listPanel_->SelectRelative(step); };
    preview.currentJob = [this] { return CurrentJob(); };
    preview.showTip = [this](const QString& t) { ShowTip(t); };
    preview.fullScreen = [this] { FullScreenPreview(); };
    preview_ = new PreviewPanel(this, *jobPanel_, job_, std::move(preview));
    connect(preview_, &PreviewPanel::pictureShown, this, [this] { web_->setVisible(false); });

    connect(action(QStringLiteral("mSaveJob")), &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存任务"), QString(),
                                                          QStringLiteral("Zamo任务 (*.ini)"));
        if (!path.isEmpty() && !SaveJobFile(path)) ShowTip(QStringLiteral("【错误提示】任务无法保存到:") + path);
    });
    connect(action(QStringLiteral("mLoadJob")), &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("载入任务"), QString(),
                                                          QStringLiteral("Zamo任务 (*.ini)"));
        if (!path.isEmpty() && !LoadJobFile(path)) ShowTip(QStringLiteral("【错误提示】任务文件无法读取:") + path);
    });
}

QStringList MainWindow::ChoosePictures() {
    ChooserDialog dialog(1, job_, store_, QString::fromStdString(job_.lastFolder), this);
    dialog.setPrompt(QStringLiteral("选择要添加的图片,可多选。"));
    return dialog.exec() == QDialog::Accepted ? dialog.chosenPictures() : QStringList();
}

QString MainWindow::ChooseFolderOfPictures() {
    ChooserDialog dialog(0, job_, store_, QString::fromStdString(job_.lastFolder), this);
    dialog.setPrompt(QStringLiteral("请选择文件夹,该文件夹内所有图片将被添加。"));
    dialog.setFilesEnabled(false);
    dialog.setPreviewVisible(false);
    dialog.exec();
    return QString::fromStdString(job_.lastFolder);
}

void MainWindow::ChooseOutputFolder() {
    ChooserDialog dialog(0, job_, store_, QString::fromStdString(job_.outputFolder), this);
    dialog.setPrompt(QStringLiteral("请选择文件夹(处理好的文件将被保存到该文件夹)。"));
    dialog.setFilesEnabled(false);
    dialog.setPreviewVisible(false);
    dialog.exec();
    jobPanel_->ApplyOutputFolder(QString::fromStdString(job_.lastFolder));
}

void MainWindow::ChooseWatermark() {
    ShowTip(QStringLiteral("【提示】请选择要添加的水印图片。"));
    ChooserDialog dialog(2, job_, store_, QDir(programFolder_).filePath(QStringLiteral("sy")), this);
    dialog.setPrompt(QStringLiteral("请选择要添加的水印图片。"));
    dialog.setTransparencyVisible(true);
    connect(&dialog, &ChooserDialog::transparencyChosen, findChild<QLineEdit*>(QStringLiteral("txtAlpha")),
            &QLineEdit::setText);
    connect(&dialog, &ChooserDialog::watermarkCancelled, this, [this] { chkInfoImg_->setChecked(false); });
    dialog.exec();
}

void MainWindow::FullScreenPreview() {
    if (cmbSize_->currentIndex() == cmbSize_->count() - 1 &&
        (txtH_->text() == QLatin1String("0") || txtW_->text() == QLatin1String("0"))) {
        QMessageBox::critical(this, Title(), QStringLiteral("图片尺寸不能同时为0！"));
        txtW_->setFocus();
        txtW_->selectAll();
        return;
    }
    if (!preview_->hasPicture()) {
        ShowTip(kNoPreview);
        return;
    }
    // The viewer shows this file; until it opens here, the file is the result.
    const QString path = QDir(WorkingRoot(programFolder_)).filePath(QStringLiteral("user/tempBZ.bmp"));
    preview_->picture().save(path, "BMP");
    ShowTip(QStringLiteral("【提示】处理后的图片已保存到") + path);
}

bool MainWindow::SaveJobFile(const QString& path) const {
    const std::string text = JobFileText(CurrentJob());
    return !WriteBytesAtomically(path.toStdString(), {text.begin(), text.end()});
}

bool MainWindow::LoadJobFile(const QString& path) {
    JobSettings job;
    if (zamo::LoadJobFile(path.toStdString(), job)) return false;
    ApplyJob(job);
    return true;
}

void MainWindow::ApplyJob(const JobSettings& job) {
    const std::string previousOutput = job_.outputFolder;
    job_ = job;
    cmbSize_->setCurrentIndex(job.sizeMode);
    txtW_->setText(QString::number(double(job.width)));
    txtH_->setText(QString::number(double(job.height)));
    const QString border = QFileInfo(QString::fromStdString(job.borderFile)).completeBaseName();
    const int borderIndex = job.borderFile.empty() ? 0 : cmbBK_->findText(border);
    cmbBK_->setCurrentIndex(std::max(0, borderIndex));
    job_.borderFile = job.borderFile;  // a frame from elsewhere stays in use
    chkInfoTxt_->setChecked(job.textWatermark && !job.watermarkText.empty());
    chkInfoImg_->setChecked(job.imageWatermark && !job.watermarkImage.empty());
    cmbPos_->setCurrentIndex(job.textPosition);
    cmbPosImg_->setCurrentIndex(job.imagePosition);
    findChild<QLineEdit*>(QStringLiteral("txtAlpha"))->setText(QString::number(std::lround(job.watermarkMatrix[3][3] * 100)));
    findChild<QLineEdit*>(QStringLiteral("txtSize"))->setText(QString::number(job.textSize));
    findChild<QLineEdit*>(QStringLiteral("txtXp"))->setText(QString::number(double(job.pictureStartX)));
    findChild<QLineEdit*>(QStringLiteral("txtYp"))->setText(QString::number(double(job.pictureStartY)));
    chkRM_->setChecked(job.rename);
    txtFileName_->setText(QString::fromStdString(job.renamePrefix));
    txtNum_->setText(QString::number(job.digits));
    cmbEncode_->setCurrentText(QString::fromStdString(job.outputFormat));
    if (!job.outputFolder.empty()) SetOutputFolder(QString::fromStdString(job.outputFolder));
    // The controls' handlers changed some fields on the way; the file's values hold.
    job_ = job;
    if (job.outputFolder.empty()) job_.outputFolder = previousOutput;
    preview_->Refresh();
}

}  // namespace zamo
