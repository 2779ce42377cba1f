#pragma once
// Files that appear whole or not at all: written under a temporary name in
// the destination folder, then renamed over the destination.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine_error.h"

namespace zamo {

// A save error for the current errno value (missing folder, no permission,
// disk full ...).
EngineError SaveErrorFromErrno(int err);
EngineError SaveError(std::string description);

// Calls `write` with a fresh temporary path beside `path` (the file exists,
// empty), then renames it to `path`. On any failure the temporary file is
// removed and `path` is left as it was.
std::optional<EngineError> WriteAtomically(
    const std::string& path, const std::function<std::optional<EngineError>(const std::string&)>& write);

std::optional<EngineError> WriteBytesAtomically(const std::string& path,
                                                const std::vector<std::uint8_t>& bytes);

}  // namespace zamo
