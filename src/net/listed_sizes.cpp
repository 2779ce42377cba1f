/*
 * Turns a parsed folder listing into the pictures the space manager shows plus a fixed table of
 * per-entry sizes in KB, then sums that table into megabytes and compares it with a capacity.
 * SummariseListing fills the pictures and the sizes in one pass with one shared index, so a
 * picture's entry points at its own slot in sizes. UsedMegabytes reads only that table.
 */
#include "net/listed_sizes.h"

#include <cmath>
#include <cstdlib>

#include "net/url_path.h"

namespace zamo {

// Under the default rounding mode nearbyint rounds halves to even: 1536 bytes is 1.5 and gives 2,
// while 2560 bytes is 2.5 and also gives 2.
std::int64_t KilobytesHalfEven(std::int64_t bytes) {
    // Any 64-bit count over 1024 fits 64 bits again, so the conversion back is defined.
    return bytes <= 0 ? 0 : std::int64_t(std::nearbyint(double(bytes) / 1024.0));
}

FolderListing SummariseListing(const std::vector<ListedEntry>& entries, const std::string& hostedWebAddress,
                               const std::string& webFolder) {
    FolderListing listing;
    std::size_t i = 0;
    for (const ListedEntry& entry : entries) {
        const std::string& name = entry.name;
        const std::int64_t kilobytes = KilobytesHalfEven(entry.bytes);
        // Only the last three letters are checked, with no dot needed, so "notes.txt" and "rawtxt"
        // both count as text. The index i counts every entry, text files included.
        const bool text = name.size() >= 3 && name.compare(name.size() - 3, 3, "txt") == 0;
        if (!text)
            listing.pictures.push_back(
                {name, hostedWebAddress + PercentEncodedPath(webFolder + "/" + name), kilobytes, i});
        // Entries from index 1001 on get no slot. Slot 1000 is written, but UsedMegabytes stops at
        // 999.
        if (i < listing.sizes.size()) listing.sizes[i] = kilobytes;
        ++i;
    }
    return listing;
}

std::vector<std::string> WebAddresses(const FolderListing& listing) {
    std::vector<std::string> addresses;
    for (const ListedPicture& picture : listing.pictures) addresses.push_back(picture.webAddress);
    return addresses;
}

double UsedMegabytes(const ListedSizes& sizes) {
    double used = 0;
    // Each slot is KB, so dividing by 1024 gives MB: 2048 KB adds 2.0.
    for (std::size_t i = 0; i < 1000; ++i) used += sizes[i] / 1024.0;
    return used;
}

bool SpaceIsFull(double usedMegabytes, const std::string& capacity) {
    char* end = nullptr;
    const double cap = std::strtod(capacity.c_str(), &end);
    // A capacity with no leading number never counts as full.
    if (end == capacity.c_str()) return false;
    // Only whole megabytes count: 99.9 MB against "100" is not full, and 100.2 MB is.
    return std::floor(usedMegabytes) >= cap;
}

}  // namespace zamo
