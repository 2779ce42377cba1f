#pragma once
// Which file names the program takes for pictures.

#include <string_view>

namespace zamo {

// True when the name ends in "jpg", "bmp", "gif" or "png", or in "tiff",
// compared without case. Only the name's last characters count, so ".jpeg"
// and ".tif" do not pass.
bool IsPictureName(std::string_view name);

}  // namespace zamo
