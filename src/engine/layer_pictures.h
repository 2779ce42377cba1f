#pragma once
// The border and watermark pictures of a run's outputs. They are decoded once
// and held for the whole run, so their memory is taken beside the pictures in
// progress, and known from their headers before any pixel is decoded.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "engine/job_settings.h"

namespace zamo {

struct LayerPicture {
    FailedStep step = FailedStep::Border;  // Border or Watermark: the layer it is drawn as
    std::string path;
    std::uint64_t bytes = 0;  // its decode and its pixels held as RGBA
};

// The distinct layer pictures the outputs draw, in output order, each
// output's border before its watermark. A picture that cannot be read is left
// out: every picture reports it when it draws that layer.
std::vector<LayerPicture> LayerPictures(const std::vector<const JobSettings*>& outputs);

}  // namespace zamo
