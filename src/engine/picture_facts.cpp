/*
 * Gathers a picture file's facts without decoding it: size and file bytes from ReadPictureHeader,
 * then, for anything but BMP, a format name from the loader the image library picks, the colour
 * kind from the header, and the frame count of GIF and WebP. A BMP returns right after the header,
 * keeping the default colour and one frame.
 */
#include "engine/picture_facts.h"

#include <vips/vips8>

#include "engine/picture_loader.h"

namespace zamo {
namespace {

using vips::VImage;

// Any other loader name is returned as it stands.
std::string FormatOf(const std::string& loader) {
    if (loader == "VipsForeignLoadJpegFile") return "jpeg";
    if (loader == "VipsForeignLoadPngFile") return "png";
    if (loader == "VipsForeignLoadNsgifFile") return "gif";
    if (loader == "VipsForeignLoadTiffFile") return "tiff";
    if (loader == "VipsForeignLoadWebpFile") return "webp";
    return loader;
}

// An embedded profile alone decides; without one, only a CMYK interpretation changes the default
// colour.
PictureColour ColourOf(const VImage& image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
        std::size_t size = 0;
        const void* data = image.get_blob(VIPS_META_ICC_NAME, &size);
        return ClassifyIccProfile(static_cast<const std::uint8_t*>(data), size);
    }
    // A CMYK JPEG without a profile is still CMYK.
    if (image.interpretation() == VIPS_INTERPRETATION_CMYK) return {ColourKind::Cmyk, {}};
    return {};
}

}  // namespace

Result<PictureFacts> ReadPictureFacts(const std::string& path) {
    Result<PictureHeader> header = ReadPictureHeader(path);
    if (!header) return header.error();
    PictureFacts facts;
    facts.width = header.value().width;
    facts.height = header.value().height;
    facts.fileBytes = header.value().fileBytes;
    if (header.value().isBmp) {
        facts.format = "bmp";
        return facts;
    }
    try {
        const char* loader = vips_foreign_find_load(path.c_str());
        facts.format = FormatOf(loader ? loader : "");
        const VImage image = VImage::new_from_file(path.c_str());  // the header only
        facts.colour = ColourOf(image);
        // The page count is read only for GIF and WebP, and never below one.
        if ((facts.format == "gif" || facts.format == "webp") && image.get_typeof(VIPS_META_N_PAGES) != 0)
            facts.frames = std::max(1, image.get_int(VIPS_META_N_PAGES));
    } catch (const vips::VError&) {
        vips_error_clear();
        return DecodeError();
    }
    return facts;
}

}  // namespace zamo
