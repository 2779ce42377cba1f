#pragma once
// A picture as the viewer shows it: decoded through the engine's loader,
// shrunk to fit a box.

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace zamo {

struct ViewerPicture {
    QSize natural;  // the picture's own size
    QImage image;   // fitted to the box
};

// Nothing when the file is no picture the engine reads.
std::optional<ViewerPicture> DecodePicture(const QString& path, QSize box);

}  // namespace zamo
