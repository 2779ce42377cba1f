#pragma once
// Writing the finished canvas. Every output goes to a temporary file in the
// output folder first and is renamed into place, so a failed or interrupted
// save never leaves a truncated picture nor destroys an earlier one. Outputs
// carry no metadata.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vips/vips8>

#include "engine/engine_error.h"
#include "engine/output_formats.h"

namespace zamo {

// JPG (quality 0..100, 4:2:0), PNG, GIF, uncompressed 24-bit TIFF, WEBP or
// AVIF (quality 0..100); the format name is matched without case. With
// `fullChroma`, JPG keeps colour at full resolution (4:4:4): at 4:2:0 a block
// of plain background beside a coloured one decodes a level or two off.
std::optional<EngineError> SaveWithEncoder(const vips::VImage& canvas, const std::string& path,
                                           const std::string& format, int quality, bool fullChroma = false);

// The bytes SaveWithEncoder or SaveBMP would write, held in memory. With
// `smallest`, PNG takes its strongest compression.
Result<std::vector<std::uint8_t>> EncodeToMemory(const vips::VImage& canvas, const std::string& format,
                                                 int quality, bool smallest = false, bool fullChroma = false);

// An uncompressed 24-bit Windows bitmap, written by our own writer.
std::optional<EngineError> SaveBMP(const vips::VImage& canvas, const std::string& path);

}  // namespace zamo
