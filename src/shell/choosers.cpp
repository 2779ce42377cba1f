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

namespace {

// The chooser in its folder mode; returns the folder the user opened, empty when cancelled.
QString ChooseFolder(JobModel& model, SettingsStore& store, const std::string& start, const QString& prompt,
                     QWidget* parent) {
    JobSettings job = model.job();
    ChooserDialog dialog(kChooseFolder, job, store, QString::fromStdString(start), parent);
    dialog.setPrompt(prompt);
    dialog.setFilesEnabled(false);
    dialog.setPreviewVisible(false);
    dialog.exec();
    model.Replace(job, JobChange::Output);
    return QString::fromStdString(job.lastFolder);
}

}  // namespace

QString ChooseFolderOfPictures(JobModel& model, SettingsStore& store, QWidget* parent) {
    return ChooseFolder(model, store, model.job().lastFolder,
                        QStringLiteral("请选择文件夹,该文件夹内所有图片将被添加。"), parent);
}

void ChooseOutputFolder(JobModel& model, SettingsStore& store, QWidget* parent) {
    const QString folder = ChooseFolder(model, store, model.job().outputFolder,
                                        QStringLiteral("请选择文件夹(处理好的文件将被保存到该文件夹)。"), parent);
    if (!folder.isEmpty())
        model.Edit(JobChange::Output, [&](JobSettings& job) { job.outputFolder = folder.toStdString(); });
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
