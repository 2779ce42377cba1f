/*
 * Decodes one file for the viewer, keeping its full size and an image fitted to a box.
 */
#include "viewer/decoded_picture.h"

#include "engine/fitted_picture.h"
#include "engine/picture_loader.h"
#include "platform/pixels_image.h"

namespace zamo {

// Reads the header first for the natural size, then loads the pixels fitted to the box. Either
// failing gives nothing.
std::optional<ViewerPicture> DecodePicture(const QString& path, QSize box) {
    const std::string file = path.toStdString();
    const Result<PictureHeader> header = ReadPictureHeader(file);
    if (!header) return std::nullopt;
    const Result<RgbaPixels> pixels = LoadFittedPicture(file, box.width(), box.height());
    if (!pixels) return std::nullopt;
    return ViewerPicture{QSize(header.value().width, header.value().height), ImageFromPixels(pixels.value())};
}

}  // namespace zamo
