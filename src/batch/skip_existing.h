#pragma once
// Whether a picture's output from an earlier run can stand, so a retried run
// does only what is missing.

#include <string>

namespace zamo {

// True when `outputPath` exists and was written after the last change of
// `sourcePath` and of `jobFile` (no job file when empty). A source that
// cannot be read never has a current output.
bool OutputIsCurrent(const std::string& outputPath, const std::string& sourcePath, const std::string& jobFile);

}  // namespace zamo
