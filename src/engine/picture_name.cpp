#include "picture_name.h"

#include <string>

#include "ascii_case.h"

namespace zamo {

bool IsPictureName(std::string_view name) {
    const std::string lower = ToLowerAscii(std::string(name));
    for (std::string_view ending : {"jpg", "bmp", "gif", "png", "tiff"})
        if (lower.ends_with(ending)) return true;
    return false;
}

}  // namespace zamo
