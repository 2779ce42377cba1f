#pragma once
// zamo-batch --check: the profiles named on the command line, and the
// report of every checked file on standard output.

#include <optional>
#include <string>
#include <vector>

#include "batch/marketplace_profile.h"
#include "batch/preflight_run.h"

namespace zamo {

// Loads the profiles of the comma-separated `list` from ProfileFolders().
// Returns the message naming the first unknown or faulty one.
std::optional<std::string> LoadCheckProfiles(const std::string& list, std::vector<MarketplaceProfile>& profiles);

// Checks `items` and prints each: its lines, or one JSON object a line.
// True when no check fails (warnings pass).
bool PrintChecks(const std::vector<CheckItem>& items, const std::vector<MarketplaceProfile>& profiles, int workers,
                 bool json);

}  // namespace zamo
