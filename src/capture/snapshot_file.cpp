/*
 * Names and writes camera snapshots. SnapshotName builds a time-stamped name and probes it with
 * the caller's test until one is free. SaveSnapshot encodes the image as a 24-bit BMP and writes
 * the bytes atomically.
 */
#include "capture/snapshot_file.h"

#include <QFile>
#include <QImage>

#include "engine/atomic_file.h"
#include "engine/bmp_codec.h"

namespace zamo {

QString SnapshotName(const QString& userFolder, const QDateTime& now,
                     const std::function<bool(const QString&)>& taken) {
    const QString stem = userFolder + QStringLiteral("/Cap") + now.toString(QStringLiteral("ddHHmmss"));
    QString name = stem + QStringLiteral(".bmp");
    // Numbering starts at 2 because the bare name counts as the first: with Cap08142530.bmp taken,
    // the next name is Cap08142530-2.bmp.
    for (int n = 2; taken(name); ++n) name = stem + QStringLiteral("-%1.bmp").arg(n);
    return name;
}

std::optional<QString> SaveSnapshot(const QImage& image, const QString& path) {
    if (image.isNull()) return QStringLiteral("没有照片");
    // RGB888 gives the encoder three bytes per pixel, with rows bytesPerLine apart.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::vector<std::uint8_t> bytes =
        EncodeBmp24(rgb.width(), rgb.height(), rgb.constBits(), std::size_t(rgb.bytesPerLine()));
    if (const auto error = WriteBytesAtomically(QFile::encodeName(path).toStdString(), bytes))
        return QString::fromStdString(error->description);
    return std::nullopt;
}

}  // namespace zamo
