#pragma once
// What colour space an embedded ICC profile puts a picture in, read from the
// profile's header (its colour space field) and its description tag: enough
// to tell the web's sRGB from wide-gamut RGB and from print CMYK.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zamo {

enum class ColourKind {
    Untagged,  // no profile: shown as sRGB
    Srgb,
    AdobeRgb,
    OtherRgb,  // an RGB profile that is neither sRGB nor Adobe RGB (Display P3, ProPhoto ...)
    Cmyk,
    Grey,
    Other,  // Lab, or a header that cannot be read
};

struct PictureColour {
    ColourKind kind = ColourKind::Untagged;
    std::string description;  // the profile's own name, empty when it has none
};

// The colour of a profile of `size` bytes.
PictureColour ClassifyIccProfile(const std::uint8_t* data, std::size_t size);

// How a report names the colour: the profile's description, else the kind.
std::string ColourName(const PictureColour& colour);

}  // namespace zamo
