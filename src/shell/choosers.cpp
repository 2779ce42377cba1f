/*
 * Each chooser builds a ChooserDialog in one mode from the job and the settings store, runs it
 * modally and reads its choice. The folder modes share ChooseFolder, which hides the files and the
 * preview. The folder choosers write the result into the caller's lastFolder, so a cancel leaves
 * it empty. The output and watermark choosers then change the job through the model, each under
 * its own change kind.
 */
#include "shell/choosers.h"

#include <QDir>

#include "job/job_model.h"
#include "list/chooser_dialog.h"

namespace zamo {

QStringList ChoosePictures(const JobModel& model, SettingsStore& store, const QString& lastFolder, QWidget* parent) {
    ChooserDialog dialog(kChoosePictures, model.job(), store, lastFolder, parent);
    dialog.setPrompt(QStringLiteral("选择要添加的图片,可多选。"));
    dialog.exec();
    return dialog.choice().pictures;
}

namespace {

// The chooser in its folder mode; returns the folder the user opened, empty
// when cancelled. With `picturesRequired` OK takes only a folder with pictures.
QString ChooseFolder(const JobModel& model, SettingsStore& store, const QString& start, const QString& prompt,
                     bool picturesRequired, QWidget* parent) {
    ChooserDialog dialog(kChooseFolder, model.job(), store, start, parent);
    dialog.setPrompt(prompt);
    dialog.setFilesEnabled(false);
    dialog.setPreviewVisible(false);
    dialog.setPicturesRequired(picturesRequired);
    dialog.exec();
    return dialog.choice().folder;
}

}  // namespace

QString ChooseFolderOfPictures(const JobModel& model, SettingsStore& store, QString& lastFolder, QWidget* parent) {
    // lastFolder is both where the chooser starts and where the result lands; OK here only takes a
    // folder that holds pictures.
    lastFolder = ChooseFolder(model, store, lastFolder, QStringLiteral("请选择文件夹,该文件夹内所有图片将被添加。"),
                              true, parent);
    return lastFolder;
}

void ChooseOutputFolder(JobModel& model, SettingsStore& store, QString& lastFolder, QWidget* parent) {
    // Starts from the job's current output folder, not from lastFolder; the job changes only when
    // a folder was chosen.
    lastFolder = ChooseFolder(model, store, QString::fromStdString(model.job().outputFolder),
                              QStringLiteral("请选择文件夹(处理好的文件将被保存到该文件夹)。"), false, parent);
    if (!lastFolder.isEmpty())
        model.Edit(JobChange::Output, [&](JobSettings& job) { job.outputFolder = lastFolder.toStdString(); });
}

void ChooseWatermark(JobModel& model, SettingsStore& store, const QString& programFolder, QWidget* parent) {
    // Always opens in sy under the program folder, whatever folder was used last.
    ChooserDialog dialog(kChooseWatermark, model.job(), store, QDir(programFolder).filePath(QStringLiteral("sy")),
                         parent);
    dialog.setPrompt(QStringLiteral("请选择要添加的水印图片。"));
    dialog.setTransparencyVisible(true);
    dialog.exec();
    const ChooserChoice& choice = dialog.choice();
    model.Edit(JobChange::Image, [&](JobSettings& job) {
        // A cancel keeps any picture already set; only a job with no picture has its image
        // watermark turned off.
        if (!choice.accepted) {
            if (job.watermarkImage.empty()) job.imageWatermark = false;
            return;
        }
        // On accept, the picture and the opacity are written together in one edit, the opacity
        // into the matrix's element [3][3].
        job.watermarkImage = choice.watermark.toStdString();
        job.watermarkMatrix[3][3] = choice.opacity;
    });
}

}  // namespace zamo
