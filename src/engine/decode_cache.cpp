/*
 * Implements the one-picture cache: under a single lock, the path, the shrink, the file size and
 * the modification time form the key. A match returns the kept picture; otherwise `decode` runs
 * and a successful result is kept as an in-memory copy.
 */
#include "engine/decode_cache.h"

#include <filesystem>

namespace zamo {

Result<vips::VImage> DecodeCache::Load(const std::string& path, int shrink,
                                       const std::function<Result<vips::VImage>()>& decode) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const auto modified = std::filesystem::last_write_time(path, ec);
    // When the file cannot be examined, the result is returned without being matched or kept.
    const Key key{path, shrink, ec ? 0 : size, ec ? 0 : std::int64_t(modified.time_since_epoch().count())};
    if (!ec && key_ == key) return image_;
    key_.reset();
    Result<vips::VImage> decoded = decode();
    if (!decoded || ec) return decoded;
    try {
        // Held as pixels: a lazy image would decode the file again.
        image_ = decoded.value().copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        return decoded;
    }
    key_ = key;
    return image_;
}

}  // namespace zamo
