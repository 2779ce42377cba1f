#pragma once
// The last picture decoded, kept for the next render of the same file at the
// same shrink: the live preview renders one picture again at every change of
// a setting, and decoding it is most of the cost. Threads may share one: a
// thread that asks while another decodes waits for that decode.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include <vips/vips8>

#include "engine/engine_error.h"

namespace zamo {

class DecodeCache {
public:
    // The picture at `path` decoded with `shrink`: the kept one while the
    // file is unchanged (size and modification time), else `decode`'s result,
    // which is then kept in memory.
    Result<vips::VImage> Load(const std::string& path, int shrink,
                              const std::function<Result<vips::VImage>()>& decode);

private:
    struct Key {
        std::string path;
        int shrink = 0;
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const Key&) const = default;
    };
    std::mutex mutex_;
    std::optional<Key> key_;
    vips::VImage image_;
};

// What a renderer of one picture after another keeps: the source picture and
// the two layer pictures, each decoded once while its file stays the same.
// A run's workers share the layer pictures.
struct RenderCaches {
    DecodeCache source;
    DecodeCache border;
    DecodeCache watermark;
};

}  // namespace zamo
