/*
 * Checks DecodeCache::Load, which calls the given decode function only when it keeps no result for
 * the same path and shrink factor and the file is unchanged. A rewritten file is decoded again,
 * and an earlier result handed out stays intact. A failed decode is not kept, so each later Load
 * tries again.
 */
#include "engine/decode_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/picture_loader.h"
#include "test_pictures.h"

namespace zamo {
namespace {

TEST(DecodeCache, APictureIsDecodedAgainOnlyWhenItsFileOrShrinkChanges) {
    test::ScratchDir dir;
    const std::string path = dir / "p.png";
    test::Solid(40, 30, test::kRed).write_to_file(path.c_str());
    int decodes = 0;
    // The counter shows how many times Load really decoded.
    auto decode = [&] {
        ++decodes;
        return LoadPicture(path, ReadPictureHeader(path).value(), 1);
    };
    DecodeCache cache;
    auto first = cache.Load(path, 1, decode);
    ASSERT_TRUE(first);
    ASSERT_TRUE(cache.Load(path, 1, decode));
    EXPECT_EQ(decodes, 1);
    ASSERT_TRUE(cache.Load(path, 2, decode));
    EXPECT_EQ(decodes, 2) << "another shrink";

    // The same name with other pixels: the file changed, so it is read again.
    test::Solid(50, 30, test::kBlue).write_to_file(path.c_str());
    // The write time is moved 5 seconds forward, so the rewrite shows as a change even if it fell
    // within the same clock tick.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    const auto changed = cache.Load(path, 2, decode);
    ASSERT_TRUE(changed);
    EXPECT_EQ(decodes, 3);
    EXPECT_EQ(changed.value().width(), 50);
    // The result handed out before the file changed still has its 40-pixel width.
    EXPECT_EQ(first.value().width(), 40) << "a kept picture is not disturbed";
}

TEST(DecodeCache, AFailedDecodeIsNotKept) {
    test::ScratchDir dir;
    const std::string path = dir / "missing.png";
    int decodes = 0;
    DecodeCache cache;
    auto decode = [&]() -> Result<vips::VImage> {
        ++decodes;
        return DecodeError();
    };
    // Both failing loads call decode, as the count of 2 confirms.
    EXPECT_FALSE(cache.Load(path, 1, decode));
    EXPECT_FALSE(cache.Load(path, 1, decode));
    EXPECT_EQ(decodes, 2);
}

}  // namespace
}  // namespace zamo
