#include <gtest/gtest.h>

#include "net/listed_sizes.h"

namespace zamo {
namespace {

TEST(KilobytesHalfEvenTest, RoundsHalvesToEven) {
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases{{0, 0},
                                                                   {511, 0},
                                                                   {512, 0},
                                                                   {1535, 1},
                                                                   {1536, 2},
                                                                   {2560, 2},
                                                                   {3584, 4},
                                                                   {1048576, 1024},
                                                                   {-1536, 0},
                                                                   {2199023255552, 2147483648},
                                                                   {INT64_MAX, 9007199254740992}};
    for (const auto& [bytes, kilobytes] : cases) EXPECT_EQ(KilobytesHalfEven(bytes), kilobytes) << bytes;
}

TEST(SpaceIsFullTest, FullOnceTheWholeMegabytesReachTheCapacity) {
    ListedSizes sizes{};
    sizes[0] = 1024000;  // 1000.0 MB
    EXPECT_DOUBLE_EQ(UsedMegabytes(sizes), 1000.0);
    EXPECT_TRUE(SpaceIsFull(UsedMegabytes(sizes), "1000"));
    sizes[0] = 1023898;  // 999.9 MB
    EXPECT_FALSE(SpaceIsFull(UsedMegabytes(sizes), "1000"));
    EXPECT_TRUE(SpaceIsFull(UsedMegabytes(sizes), "999"));
}

TEST(SummariseListingTest, CapacityFileHasASizeButNoAddress) {
    const FolderListing listing = SummariseListing({{"cap.txt", 1536, false}}, "http://host/", "User/me");
    EXPECT_TRUE(listing.pictures.empty());
    EXPECT_EQ(listing.sizes[0], 2);
    const FolderListing withPicture =
        SummariseListing({{"cap.txt", 1536, false}, {"a b.jpg", 2560, false}}, "http://host/", "User/me");
    EXPECT_EQ(WebAddresses(withPicture), std::vector<std::string>{"http://host/User/me/a%20b.jpg"});
    EXPECT_EQ(withPicture.sizes[1], 2);
    // The picture keeps its own size and the place of that size, not the capacity file's.
    EXPECT_EQ(withPicture.pictures.front(), (ListedPicture{"a b.jpg", "http://host/User/me/a%20b.jpg", 2, 1}));
}

TEST(SummariseListingTest, AddressesForAllSizesForTheFirstThousandAndOne) {
    std::vector<ListedEntry> entries;
    for (int i = 0; i < 1005; ++i) entries.push_back({"p" + std::to_string(i) + ".jpg", 1024, false});
    const FolderListing listing = SummariseListing(entries, "http://host/", "User/me");
    ASSERT_EQ(listing.pictures.size(), 1005u);
    EXPECT_EQ(listing.pictures[1004].webAddress, "http://host/User/me/p1004.jpg");
    for (std::size_t i = 0; i < listing.sizes.size(); ++i) ASSERT_EQ(listing.sizes[i], 1) << i;
    // Entry 1000 has a size, but only 0..999 count as used.
    EXPECT_DOUBLE_EQ(UsedMegabytes(listing.sizes), 1000.0 / 1024.0);
}

}  // namespace
}  // namespace zamo
