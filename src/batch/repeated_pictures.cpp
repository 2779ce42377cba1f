/*
 * Marks each list position whose file and joined output text both match an earlier position's, and
 * counts how often each first position is listed. Each distinct spelling is resolved on the
 * filesystem once and cached. A map keyed by the pair (canonical file, outputs) keeps the first
 * position of each pair.
 */
#include "batch/repeated_pictures.h"

#include <filesystem>
#include <unordered_map>

namespace zamo {
namespace {

std::string CanonicalPath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    // If no absolute form can be made, the spelling as given is the key, so it matches only that
    // same spelling.
    if (ec) return path;
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    // weakly_canonical resolves links as far as the path exists; if it fails, the lexically
    // normalized absolute path is used.
    return (ec ? absolute.lexically_normal() : canonical).string();
}

}  // namespace

RepeatedPictures FindRepeatedPictures(const std::vector<std::string>& sources,
                                      const std::vector<std::string>& outputs) {
    RepeatedPictures found;
    found.repeat.assign(sources.size(), false);
    // A long list names few files many times: each spelling is resolved once.
    std::unordered_map<std::string, std::string> canonical;
    std::map<std::pair<std::string, std::string>, int> firstListing;  // (file, outputs) → position
    for (int position = 0; position < int(sources.size()); ++position) {
        auto spelled = canonical.find(sources[position]);
        if (spelled == canonical.end())
            spelled = canonical.emplace(sources[position], CanonicalPath(sources[position])).first;
        const auto [first, fresh] = firstListing.emplace(std::pair(spelled->second, outputs[position]), position);
        if (fresh) continue;
        found.repeat[position] = true;
        int& times = found.timesListed[first->second];
        // The first repeat records 2, which counts the first listing too: one file at positions 0,
        // 3 and 5 gives timesListed[0] == 3.
        times = times == 0 ? 2 : times + 1;
    }
    return found;
}

}  // namespace zamo
