/*
 * Wraps planning, decoding, rendering and saving behind a per-worker maker whose calls go in
 * order: Plan keeps the source plan of the last header read, Decode decodes from that kept plan,
 * and Make renders and saves one output from the decode. Every step runs through Guarded, so
 * exceptions come back as errors. Layer caches come from a SharedLayers when one is given, else
 * from the maker's own State.
 */
#include "engine/picture_maker.h"

#include <vips/vips8>

#include <exception>
#include <utility>

#include "engine/decode_cache.h"
#include "engine/load_and_fit.h"
#include "engine/picture_pipeline.h"

namespace zamo {
namespace {

// Nothing may leave the engine as an exception: a picture whose making
// throws (memory that cannot be had, say) is that picture's error.
template <class Step>
auto Guarded(Step step) -> decltype(step()) {
    // Any std::exception, allocation failure included, is reported as an out-of-memory drawing
    // error carrying its message.
    try {
        return step();
    } catch (const std::exception& e) {
        vips_error_clear();
        return EngineError{FailedStep::Draw, kOutOfMemory, e.what()};
    }
}

}  // namespace

struct DecodedPicture::Pixels {
    DecodedSource source;
};

DecodedPicture::DecodedPicture(std::unique_ptr<Pixels> pixels) : pixels_(std::move(pixels)) {}
DecodedPicture::DecodedPicture(DecodedPicture&&) noexcept = default;
DecodedPicture& DecodedPicture::operator=(DecodedPicture&&) noexcept = default;
DecodedPicture::~DecodedPicture() = default;

struct PictureMaker::State {
    std::optional<SourcePlan> plan;  // of the picture Plan read last
    RenderCaches own;                // the source part stays unused: every picture is decoded once
    RenderCaches* layers = &own;     // own or the run's
};

SharedLayers::SharedLayers() : caches_(std::make_unique<RenderCaches>()) {}
SharedLayers::~SharedLayers() = default;

PictureMaker::PictureMaker(std::vector<const JobSettings*> outputs, SharedLayers* layers)
    : outputs_(std::move(outputs)), state_(std::make_unique<State>()) {
    if (layers) state_->layers = layers->caches_.get();
}

PictureMaker::~PictureMaker() = default;

Result<std::uint64_t> PictureMaker::Plan(const std::string& source) {
    // Clearing first means a failed Plan keeps no plan, so Decode never works from the previous
    // picture's plan.
    state_->plan.reset();
    return Guarded([&]() -> Result<std::uint64_t> {
        Result<SourcePlan> plan = PlanSource(outputs_, source);
        if (!plan) return plan.error();
        state_->plan = plan.value();
        return plan.value().memoryNeed;
    });
}

Result<DecodedPicture> PictureMaker::Decode(const std::string& source) {
    return Guarded([&]() -> Result<DecodedPicture> {
        // No decode cache is passed: each picture is decoded once for all its outputs.
        Result<DecodedSource> decoded = DecodeSource(state_->plan.value(), source);
        if (!decoded) return decoded.error();
        return DecodedPicture(std::make_unique<DecodedPicture::Pixels>(DecodedPicture::Pixels{decoded.value()}));
    });
}

MadeOutput PictureMaker::Make(const DecodedPicture& picture, std::size_t output, const std::string& path,
                              const JobSettings* settings) {
    MadeOutput made;
    made.error = Guarded([&]() -> std::optional<EngineError> {
        const JobSettings& job = settings ? *settings : *outputs_[output];
        Result<Rendered> rendered = RenderFromSource(job, picture.pixels_->source, state_->layers);
        if (!rendered) return rendered.error();
        // Layer errors are kept even when saving then fails.
        made.layerErrors = std::move(rendered.value().layerErrors);
        return SaveRendered(job, rendered.value().canvas, path);
    });
    return made;
}

}  // namespace zamo
