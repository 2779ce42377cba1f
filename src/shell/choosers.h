#pragma once
// The chooser dialog for each of the window's purposes. Each opens modally,
// applies what was chosen to the model's job or to the window's last folder,
// and returns it.

#include <QString>
#include <QStringList>

class QWidget;

namespace zamo {

class JobModel;
class SettingsStore;

// Pictures to add, from `lastFolder`; empty when cancelled.
QStringList ChoosePictures(const JobModel& model, SettingsStore& store, const QString& lastFolder, QWidget* parent);
// A folder of pictures to add, from `lastFolder`, which becomes the chosen
// folder (empty when cancelled). Returns the chosen folder.
QString ChooseFolderOfPictures(const JobModel& model, SettingsStore& store, QString& lastFolder, QWidget* parent);
// The output folder; the model keeps its folder when cancelled. `lastFolder`
// becomes the chosen folder, as with any folder choice.
void ChooseOutputFolder(JobModel& model, SettingsStore& store, QString& lastFolder, QWidget* parent);
// The watermark picture and its opacity from the program folder's sy/; a
// cancelled choice without a picture switches the image watermark off.
void ChooseWatermark(JobModel& model, SettingsStore& store, const QString& programFolder, QWidget* parent);

}  // namespace zamo
