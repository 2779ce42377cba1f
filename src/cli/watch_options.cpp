/*
 * Checks the hot-folder options. ParseSeconds turns a seconds text into whole milliseconds.
 * CheckWatchOptions refuses companion options given without --watch, a watch missing either
 * destination folder, and a watch combined with a fixed picture list.
 */
#include "cli/watch_options.h"

#include <charconv>
#include <cmath>

#include "cli/batch_options.h"

namespace zamo {

std::optional<std::chrono::milliseconds> ParseSeconds(const std::string& text, std::chrono::milliseconds minimum) {
    double seconds = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must parse: "2s" fails, and so do "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds)) return std::nullopt;
    // Rounded to the nearest millisecond: "0.3" gives 300 ms, and "0.0004" gives 0.
    const std::chrono::milliseconds ms(std::llround(seconds * 1000));
    if (ms < minimum || ms > std::chrono::hours(1)) return std::nullopt;
    return ms;
}

std::optional<std::string> CheckWatchOptions(const BatchOptions& options) {
    const WatchOptions& w = options.watch;
    if (w.folder.empty()) {
        if (!w.done.empty() || !w.failed.empty() || w.settle || w.poll)
            return "--done、--failed、--settle和--poll只能与--watch同用";
        return std::nullopt;
    }
    if (w.done.empty() || w.failed.empty()) return "--watch 需要 --done 和 --failed 文件夹";
    if (!options.paths.empty() || !options.filesFrom.empty() || options.shard || options.skipExisting)
        return "--watch 不能与图片路径、--files-from、--shard或--skip-existing同用";
    return std::nullopt;
}

}  // namespace zamo
