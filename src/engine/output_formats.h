#pragma once
// The output formats a job may name, for code that names them without
// encoding anything.

#include <string>

namespace zamo {

// The output formats in the order of the window's list, whose stored index
// keeps its meaning: new formats go at the end.
inline constexpr const char* kOutputFormats[] = {"JPG", "PNG", "GIF", "TIFF", "BMP", "WEBP", "AVIF"};

// Whether the format's files follow a quality (JPG, WEBP, AVIF).
bool FormatHasQuality(const std::string& format);

}  // namespace zamo
