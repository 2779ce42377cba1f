#pragma once
// The chooser dialog for each of the window's purposes. Each opens modally
// on the model's job, writes what was chosen into the model and returns it.

#include <QString>
#include <QStringList>

class QWidget;

namespace zamo {

class JobModel;
class SettingsStore;

// Pictures to add; empty when cancelled.
QStringList ChoosePictures(JobModel& model, SettingsStore& store, QWidget* parent);
// A folder of pictures to add; empty when cancelled.
QString ChooseFolderOfPictures(JobModel& model, SettingsStore& store, QWidget* parent);
// The output folder; the model keeps its folder when cancelled.
void ChooseOutputFolder(JobModel& model, SettingsStore& store, QWidget* parent);
// The watermark picture and its opacity from the program folder's sy/; a
// cancelled choice without a picture switches the image watermark off.
void ChooseWatermark(JobModel& model, SettingsStore& store, const QString& programFolder, QWidget* parent);

}  // namespace zamo
