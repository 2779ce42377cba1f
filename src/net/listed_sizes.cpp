#include "listed_sizes.h"

#include <cmath>
#include <cstdlib>

namespace zamo {

std::int32_t KilobytesHalfEven(std::int64_t bytes) {
    return std::int32_t(std::nearbyint(double(bytes) / 1024.0));
}

FolderListing SummariseListing(const std::vector<ListedEntry>& entries, const std::string& hostedWebAddress,
                               const std::string& webFolder) {
    FolderListing listing;
    std::size_t i = 0;
    for (const ListedEntry& entry : entries) {
        const std::string& name = entry.name;
        const bool text = name.size() >= 3 && name.compare(name.size() - 3, 3, "txt") == 0;
        if (!text) listing.webAddresses.push_back(hostedWebAddress + webFolder + "/" + name);
        if (i < listing.sizes.size()) listing.sizes[i] = KilobytesHalfEven(entry.bytes);
        ++i;
    }
    return listing;
}

double UsedMegabytes(const ListedSizes& sizes) {
    double used = 0;
    for (std::size_t i = 0; i < 1000; ++i) used += sizes[i] / 1024.0;
    return used;
}

bool SpaceIsFull(double usedMegabytes, const std::string& capacity) {
    char* end = nullptr;
    const double cap = std::strtod(capacity.c_str(), &end);
    if (end == capacity.c_str()) return false;
    return std::floor(usedMegabytes) >= cap;
}

}  // namespace zamo
