#pragma once
// The sizes of a hosted-folder listing and the used space they add up to.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/ftp_transfer.h"

namespace zamo {

// Entry i is the size in KB of the listing's i-th entry; only 0..999 count.
using ListedSizes = std::array<std::int64_t, 1001>;

// bytes / 1024 rounded to the nearest whole number, halves to even; a
// negative count (no size a listing can mean) is 0.
std::int64_t KilobytesHalfEven(std::int64_t bytes);

// One entry of a listing that the space manager shows, its size kept with it.
struct ListedPicture {
    std::string name;
    std::string webAddress;  // hostedWebAddress + webFolder + "/" + name, the part after
                             // hostedWebAddress percent-encoded (PercentEncodedPath)
    std::int64_t kilobytes = 0;
    std::size_t entry = 0;  // position in the listing: the index of its size in ListedSizes
    bool operator==(const ListedPicture&) const = default;
};

struct FolderListing {
    std::vector<ListedPicture> pictures;  // one per entry whose name does not end in "txt"
    ListedSizes sizes{};
};

// The pictures with their web addresses, and every entry's size (text files
// included) in listing order; entries past 1000 are pictures still but have
// no place in the sizes.
FolderListing SummariseListing(const std::vector<ListedEntry>& entries, const std::string& hostedWebAddress,
                               const std::string& webFolder);

// The pictures' web addresses in listing order.
std::vector<std::string> WebAddresses(const FolderListing& listing);

// Sum over entries 0..999 of each size / 1024, in megabytes.
double UsedMegabytes(const ListedSizes& sizes);

// The whole megabytes used reach the capacity (a whole number as text).
bool SpaceIsFull(double usedMegabytes, const std::string& capacity);

}  // namespace zamo
