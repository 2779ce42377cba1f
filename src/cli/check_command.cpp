/*
 * Backs zamo-batch --check. LoadCheckProfiles fills `profiles` from ProfileFolders() and stops at
 * the first faulty name. PrintChecks passes the items to CheckPictures and prints each picture's
 * result through the callback as it arrives. It then turns the worst verdict into a pass or a
 * fail, so warnings still pass.
 */
#include "cli/check_command.h"

#include <cstdio>

#include "batch/preflight_report.h"
#include "batch/printable_text.h"

namespace zamo {

std::optional<std::string> LoadCheckProfiles(const std::string& list, std::vector<MarketplaceProfile>& profiles) {
    const auto folders = ProfileFolders();
    for (const std::string& name : SplitProfileNames(list)) {
        MarketplaceProfile profile;
        // Returns at once, leaving the profiles already loaded in `profiles`.
        if (auto error = LoadProfile(name, folders, profile)) return error;
        profiles.push_back(std::move(profile));
    }
    return std::nullopt;
}

bool PrintChecks(const std::vector<CheckItem>& items, const std::vector<MarketplaceProfile>& profiles, int workers,
                 bool json) {
    const Verdict worst = CheckPictures(items, profiles, workers, [&](const PictureCheck& check) {
        if (json) {
            std::fputs((PictureCheckJson(check) + "\n").c_str(), stdout);
        } else {
            // Paths may hold control characters: written out, as in every message.
            for (const std::string& line : PictureCheckLines(check))
                std::fputs((PrintableText(line) + "\n").c_str(), stdout);
        }
        // Flushed after each picture, so every result shows as soon as its check finishes.
        std::fflush(stdout);
    });
    return worst != Verdict::Fail;
}

}  // namespace zamo
