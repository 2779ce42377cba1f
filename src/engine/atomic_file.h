#pragma once
// Files that appear whole or not at all: written under a temporary name in
// the destination folder, flushed to disk, then renamed over the destination.
// Temporary names carry the writing process, so a later run can tell the
// leftovers of a killed process from files still being written.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_error.h"

namespace zamo {

// A save error for an errno value (missing folder, no permission, disk full ...).
EngineError SaveErrorFromErrno(int err);
EngineError SaveError(std::string description);

// Writes all of `size` bytes to `fd`, retrying short writes; 0 or the errno
// of the failure.
int WriteAll(int fd, const void* data, std::size_t size);

// Calls `write` with the descriptor of a fresh, empty temporary file beside
// `path`; then flushes the file to disk, closes it and renames it to `path`,
// each step checked. On any failure the temporary file is removed and `path`
// is left as it was. `write` must not close the descriptor.
std::optional<EngineError> WriteAtomically(const std::string& path,
                                           const std::function<std::optional<EngineError>(int fd)>& write);

std::optional<EngineError> WriteBytesAtomically(const std::string& path,
                                                const std::vector<std::uint8_t>& bytes);

// A fresh, empty file beside `path` under a temporary name that carries this
// process, as WriteAtomically makes them: its descriptor (close-on-exec) and
// path; nullopt, with errno set, when it cannot be made.
struct TemporaryFile {
    int fd = -1;
    std::string path;
};
std::optional<TemporaryFile> CreateTemporaryBeside(const std::string& path);

// True for a name CreateTemporaryBeside gives, and for any name that adds to
// one (a download's ".part-XXXXXX" beside it).
bool IsTemporaryName(const std::string& fileName);

// Removes the temporary files in `folder` whose writing process is gone (it
// was killed or crashed before it could clean up), with what was added to
// their names; those of live processes stay. Returns how many were removed.
int RemoveDeadTemporaries(const std::string& folder);

}  // namespace zamo
