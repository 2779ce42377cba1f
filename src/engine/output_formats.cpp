/*
 * Tells which output formats take a quality setting, comparing names without ASCII case.
 */
#include "engine/output_formats.h"

#include "engine/ascii_case.h"

namespace zamo {

bool FormatHasQuality(const std::string& format) {
    const std::string lower = ToLowerAscii(format);
    return lower == "jpg" || lower == "webp" || lower == "avif";
}

}  // namespace zamo
