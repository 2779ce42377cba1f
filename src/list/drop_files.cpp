/*
 * Turns dropped paths into the pictures they add, and stores dropped image data as a BMP file.
 * DroppedPictures keeps the paths in order, expands each folder through FolderPictures and keeps
 * each file whose encoded name passes IsPictureName. SaveDroppedPicture flattens the image onto
 * white, converts it to three bytes per pixel, encodes it and writes it atomically.
 */
#include "list/drop_files.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "engine/atomic_file.h"
#include "engine/bmp_codec.h"
#include "engine/picture_name.h"
#include "list/picture_list.h"

namespace zamo {

QStringList DroppedPictures(const QStringList& paths) {
    QStringList pictures;
    for (const QString& path : paths) {
        if (path.isEmpty()) continue;
        if (QFileInfo(path).isDir()) {
            pictures += FolderPictures(path);
        } else if (IsPictureName(QFile::encodeName(path).toStdString())) {
            pictures << path;
        }
    }
    return pictures;
}

QString DroppedPictureName(const QString& userFolder, const QDateTime& now) {
    return userFolder + QStringLiteral("/tempWL") + now.toString(QStringLiteral("ddHHmmss")) +
           QStringLiteral(".bmp");
}

bool SaveDroppedPicture(const QImage& image, const QString& path) {
    if (image.isNull()) return false;

    // Lay the picture on white so that transparent parts do not turn black.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    // RGB888 holds three bytes per pixel; its row stride is handed to EncodeBmp24 with the pixels,
    // since a row may carry padding.
    const QImage rgb = flat.convertToFormat(QImage::Format_RGB888);

    const std::vector<std::uint8_t> bytes =
        EncodeBmp24(rgb.width(), rgb.height(), rgb.constBits(), std::size_t(rgb.bytesPerLine()));
    // WriteBytesAtomically returns a value only on failure, so an empty optional means the file
    // was written.
    return !WriteBytesAtomically(QFile::encodeName(path).toStdString(), bytes).has_value();
}

}  // namespace zamo
