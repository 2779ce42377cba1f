#include "shell/choosers.h"

#include <QDir>

#include "job/job_model.h"
#include "list/chooser_dialog.h"

namespace zamo {

QStringList ChoosePictures(JobModel& model, SettingsStore& store, QWidget* parent) {
    JobSettings job = model.job();
    ChooserDialog dialog(kChoosePictures, job, store, QString::fromStdString(job.lastFolder), parent);
    dialog.setPrompt(QStringLiteral("选择要添加的图片,可多选。"));
    const bool chosen = dialog.exec() == QDialog::Accepted;
    model.Replace(job, JobChange::Output);
    return chosen ? dialog.chosenPictures() : QStringList();
}

QString ChooseFolderOfPictures(JobModel& model, SettingsStore& store, QWidget* parent) {
    JobSettings job = model.job();
    ChooserDialog dialog(kChooseFolder, job, store, QString::fromStdString(job.lastFolder), parent);
    dialog.setPrompt(QStringLiteral("请选择文件夹,该文件夹内所有图片将被添加。"));
    dialog.setFilesEnabled(false);
    dialog.setPreviewVisible(false);
    dialog.exec();
    model.Replace(job, JobChange::Output);
    return QString::fromStdString(job.lastFolder);
}

void ChooseOutputFolder(JobModel& model, SettingsStore& store, QWidget* parent) {
    JobSettings job = model.job();
    ChooserDialog dialog(kChooseFolder, job, store, QString::fromStdString(job.outputFolder), parent);
    dialog.setPrompt(QStringLiteral("请选择文件夹(处理好的文件将被保存到该文件夹)。"));
    dialog.setFilesEnabled(false);
    dialog.setPreviewVisible(false);
    dialog.exec();
    if (!job.lastFolder.empty()) job.outputFolder = job.lastFolder;
    model.Replace(job, JobChange::Output);
}

void ChooseWatermark(JobModel& model, SettingsStore& store, const QString& programFolder, QWidget* parent) {
    JobSettings job = model.job();
    ChooserDialog dialog(kChooseWatermark, job, store, QDir(programFolder).filePath(QStringLiteral("sy")), parent);
    dialog.setPrompt(QStringLiteral("请选择要添加的水印图片。"));
    dialog.setTransparencyVisible(true);
    QObject::connect(&dialog, &ChooserDialog::watermarkCancelled, &dialog, [&job] { job.imageWatermark = false; });
    dialog.exec();
    model.Replace(job, JobChange::Image);
}

}  // namespace zamo
