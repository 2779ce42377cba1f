#pragma once
// Picture data dropped on the main window (not a file): the file it is kept in.

#include <QDateTime>
#include <QString>

class QImage;

namespace zamo {

// userFolder + "/tempWL" + day, hour (00-23), minutes and seconds of `now`,
// two digits each + ".bmp". Two drops within one second share the name.
QString DroppedPictureName(const QString& userFolder, const QDateTime& now);

// Writes `image` to `path` as an uncompressed 24-bit BMP, transparent parts
// laid on white. The file appears whole or not at all. False when the image is
// empty or the file cannot be written.
bool SaveDroppedPicture(const QImage& image, const QString& path);

}  // namespace zamo
