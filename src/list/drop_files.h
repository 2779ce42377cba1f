#pragma once
// What a drop on the main window adds: the pictures among dropped paths, and
// the file that keeps dropped picture data.

#include <QDateTime>
#include <QString>
#include <QStringList>

class QImage;

namespace zamo {

// The pictures that dropped `paths` add, in order: a path that passes the
// picture-name test as it is, a folder as its pictures (as "添加文件夹" lists
// them), anything else nothing. The command line takes its arguments alike.
QStringList DroppedPictures(const QStringList& paths);

// userFolder + "/tempWL" + day, hour (00-23), minutes and seconds of `now`,
// two digits each + ".bmp". Two drops within one second share the name.
QString DroppedPictureName(const QString& userFolder, const QDateTime& now);

// Writes `image` to `path` as an uncompressed 24-bit BMP, transparent parts
// laid on white. The file appears whole or not at all. False when the image is
// empty or the file cannot be written.
bool SaveDroppedPicture(const QImage& image, const QString& path);

}  // namespace zamo
