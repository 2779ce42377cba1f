#pragma once
// Checks many files against the same profiles on a few threads, and hands
// each result over in list order as soon as it and those before it are done.

#include <functional>
#include <string>
#include <vector>

#include "batch/preflight_check.h"

namespace zamo {

struct CheckItem {
    std::string path;
    std::string source;  // the list's picture the file was made from; empty: the file itself
    // Made for this profile (a target's profile=): only it applies. Empty: every profile.
    std::string profile;
};

// Checks every item with `workers` threads (0: one per core) against the
// profiles that apply to it, and calls `report` for each item that has any, one call at a time, in the order of
// `items`. Returns the worst verdict; Pass for no items.
Verdict CheckPictures(const std::vector<CheckItem>& items, const std::vector<MarketplaceProfile>& profiles, int workers,
                      const std::function<void(const PictureCheck&)>& report);

}  // namespace zamo
