#pragma once
// The hot-folder options of zamo-batch:
//   --watch IN --done DIR --failed DIR [--settle SECONDS] [--poll SECONDS]

#include <chrono>
#include <optional>
#include <string>

namespace zamo {

struct WatchOptions {
    std::string folder;  // empty: no watch
    std::string done;
    std::string failed;
    std::optional<std::chrono::milliseconds> settle;  // none: the default
    std::optional<std::chrono::milliseconds> poll;
};

// "2", "0.3": whole milliseconds within [minimum, an hour]; nothing when not.
std::optional<std::chrono::milliseconds> ParseSeconds(const std::string& text, std::chrono::milliseconds minimum);

struct BatchOptions;
// What is wrong with the watch options together with the others.
std::optional<std::string> CheckWatchOptions(const BatchOptions& options);

}  // namespace zamo
