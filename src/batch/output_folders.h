#pragma once
// The folders a run writes into: made once before the first picture, and
// tested when a save fails, to tell one bad picture from a folder that takes
// nothing at all.

#include <optional>
#include <string>
#include <vector>

#include "batch/output_targets.h"

namespace zamo {

// Makes the output folder of every output; returns the first one that is
// not a folder afterwards.
std::optional<std::string> MakeOutputFolders(const std::vector<OutputJob>& outputs);

// True when a file can be created in `folder` (it is removed again).
bool FolderIsWritable(const std::string& folder);

// True when a run can write into `folder`: it takes a file, or it does not
// exist yet and the nearest folder above it that does takes one (the run
// makes the rest).
bool FolderCanTakeFiles(const std::string& folder);

}  // namespace zamo
