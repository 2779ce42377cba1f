#pragma once
// A picture made into each of a run's outputs from one decode, for callers
// that never see its pixels: its header is read first, so the memory it needs
// is known before any pixel is decoded; then each output is rendered and
// saved. One maker per worker; the border and watermark pictures stay decoded
// from one picture to the next, in the maker or in caches its run shares.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_error.h"
#include "engine/job_settings.h"

namespace zamo {

struct RenderCaches;

// A source picture decoded once for all the outputs; its pixels go with it.
class DecodedPicture {
public:
    DecodedPicture(DecodedPicture&&) noexcept;
    DecodedPicture& operator=(DecodedPicture&&) noexcept;
    ~DecodedPicture();

private:
    friend class PictureMaker;
    struct Pixels;
    explicit DecodedPicture(std::unique_ptr<Pixels> pixels);
    std::unique_ptr<Pixels> pixels_;
};

// What making one output left.
struct MadeOutput {
    std::optional<EngineError> error;      // the output was not saved, and why
    std::vector<EngineError> layerErrors;  // a border or watermark left out of it
};

// The border and watermark pictures the makers of one run share, so that
// each is decoded and held once for the run, not once per worker.
class SharedLayers {
public:
    SharedLayers();
    ~SharedLayers();
    SharedLayers(const SharedLayers&) = delete;
    SharedLayers& operator=(const SharedLayers&) = delete;

private:
    friend class PictureMaker;
    std::unique_ptr<RenderCaches> caches_;
};

class PictureMaker {
public:
    // The outputs' settings, and `layers` when given, outlive the maker.
    // Without `layers` the maker keeps its own.
    explicit PictureMaker(std::vector<const JobSettings*> outputs, SharedLayers* layers = nullptr);
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // Reads the header of `source`: the bytes making every output takes at
    // most, or why the picture cannot be made at all.
    Result<std::uint64_t> Plan(const std::string& source);
    // Decodes the picture Plan read, once for every output.
    Result<DecodedPicture> Decode(const std::string& source);
    // Renders output `output` from the decode and saves it at `path`;
    // `settings`, when given, stand in for the output's own (the same job with
    // this picture's own watermark text, say).
    MadeOutput Make(const DecodedPicture& picture, std::size_t output, const std::string& path,
                    const JobSettings* settings = nullptr);

private:
    struct State;
    std::vector<const JobSettings*> outputs_;
    std::unique_ptr<State> state_;
};

}  // namespace zamo
