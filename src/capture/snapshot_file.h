#pragma once
// The files camera snapshots are kept in: named after the moment of the
// confirmation, written whole or not at all, never over an earlier snapshot.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QImage;

namespace zamo {

// userFolder + "/Cap" + day, hour (00-23), minutes and seconds of `now`, two
// digits each, + ".bmp": "Cap08142530.bmp" at 14:25:30 on the 8th. The name
// holds neither month nor year, so when `taken` says it is in use, "-2",
// "-3" ... go before ".bmp", the first free one.
QString SnapshotName(const QString& userFolder, const QDateTime& now,
                     const std::function<bool(const QString&)>& taken);

// Writes `image` to `path` as an uncompressed 24-bit BMP that appears whole or
// not at all; the reason for the user when it cannot.
std::optional<QString> SaveSnapshot(const QImage& image, const QString& path);

}  // namespace zamo
