/*
 * Decides which names look like pictures and lists a folder's picture entries, splitting normal
 * files from entries that are no readable file, both in one sorted order.
 */
#include "engine/picture_name.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/ascii_case.h"

namespace zamo {

// A plain suffix test without a dot, so a name such as "xjpg" passes too.
bool IsPictureName(std::string_view name) {
    const std::string lower = ToLowerAscii(std::string(name));
    for (std::string_view ending : {"jpg", "bmp", "gif", "png", "tiff"})
        if (lower.ends_with(ending)) return true;
    return false;
}

namespace {

// Ordered by name without regard to ASCII case, names equal but for case by their bytes.
std::vector<std::string> SortedNames(std::vector<std::string> names) {
    std::vector<std::pair<std::string, std::string>> keyed;  // lower-cased name, name
    keyed.reserve(names.size());
    for (std::string& name : names) keyed.emplace_back(ToLowerAscii(name), std::move(name));
    // Pairs sort by the lower-cased key first, then by the original bytes, so "A.jpg" comes before
    // "a.jpg".
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
    return names;
}

}  // namespace

FolderListing ListFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    FolderListing listing;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path() : fs::path(folder), ec);
    // A failed step ends the loop but keeps what was gathered; listed then reports false.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Dot-names are dropped before the type check, so hidden entries reach neither list.
        if (name.starts_with('.') || !IsPictureName(name)) continue;
        std::error_code typeError;
        // A type that cannot be read counts as unreadable, not as a picture.
        const bool regular = it->is_regular_file(typeError);
        (regular && !typeError ? listing.pictures : listing.unreadable).push_back(std::move(name));
    }
    listing.listed = !ec;
    listing.pictures = SortedNames(std::move(listing.pictures));
    listing.unreadable = SortedNames(std::move(listing.unreadable));
    return listing;
}

std::vector<std::string> FolderPictureNames(const std::string& folder) { return ListFolder(folder).pictures; }

}  // namespace zamo
