// Pre-flight checks on files the tests write: one table of pictures against
// one-rule profiles, each with the verdict the rule must give.

#include <gtest/gtest.h>

#include <functional>

#include "batch/preflight_check.h"
#include "test_pictures.h"

namespace zamo {
namespace {

using vips::VImage;

// A colour far from white, so the fill and white-border rules can tell the product from its
// backdrop.
constexpr test::Rgb kProduct{30, 60, 140};

// A product rectangle of w x h in the middle of a picture on `backdrop`.
VImage ProductOn(int width, int height, int w, int h, test::Rgb backdrop) {
    // Centres the product: for 1000 x 1000 with a 700 x 500 product, it starts at x 150 and y 250.
    return test::Solid(width, height, backdrop).insert(test::Solid(w, h, kProduct), (width - w) / 2, (height - h) / 2);
}

// Stacks the frames in one tall strip; page-height 40 marks each 40-row block as a page, so 3
// frames give a 40 x 120 image saved as a three-frame GIF, and 1 frame a still one.
VImage Animated(int frames) {
    VImage strip = test::Solid(40, 40 * frames, test::kRed);
    // set() changes metadata, so it is done on a private copy rather than on the image the solid
    // picture returned.
    strip = strip.copy();
    strip.set("page-height", 40);
    return strip;
}

// Tagged with an ICC profile: the library's own sRGB and CMYK, or Adobe RGB
// (1998) from the profiles ghostscript ships.
VImage Tagged(const char* profile) {
    // Converts the pixels into the named profile, which the result then carries; embedded=false
    // means no profile embedded in the input is used as the source profile.
    return test::Solid(64, 64, {200, 120, 40}).icc_transform(profile, VImage::option()->set("embedded", false));
}

// A file path, so the Adobe RGB cases need this profile installed where ghostscript puts it.
constexpr const char* kAdobeRgb = "/usr/share/color/icc/ghostscript/a98.icc";

// name becomes the test's name; file's extension decides the format the picture is saved in; rules
// go under [Profile]; check and verdict are what the one resulting check must report.
struct Case {
    const char* name;
    const char* file;
    std::function<VImage()> picture;
    const char* rules;  // the [Profile] keys
    const char* check;
    Verdict verdict;
};

// Most rules are tried with a picture just on each side of the limit, such as 999 and 1000 pixels
// for zoomSide, so an off-by-one in a comparison fails a case.
const Case kCases[] = {
    {"zoom_999_warns", "a.jpg", [] { return test::Solid(999, 999, test::kWhite); }, "sideMeasure=longer\nzoomSide=1000",
     "zoomSide", Verdict::Warn},
    {"zoom_1000_passes", "a.jpg", [] { return test::Solid(1000, 1000, test::kWhite); },
     "sideMeasure=longer\nzoomSide=1000", "zoomSide", Verdict::Pass},
    {"min_999_fails", "a.png", [] { return test::Solid(999, 1200, test::kWhite); }, "minSide=1000", "minSide",
     Verdict::Fail},
    {"longer_side_measured", "a.png", [] { return test::Solid(999, 1200, test::kWhite); },
     "sideMeasure=longer\nminSide=1000", "minSide", Verdict::Pass},
    {"max_side_fails", "a.png", [] { return test::Solid(801, 300, test::kWhite); }, "maxSide=800", "maxSide",
     Verdict::Fail},
    {"aspect_fails", "a.png", [] { return test::Solid(300, 200, test::kWhite); }, "aspect=1:1", "aspect",
     Verdict::Fail},
    {"aspect_within_tolerance", "a.png", [] { return test::Solid(303, 300, test::kWhite); },
     "aspect=1:1\naspectTolerance=0.02", "aspect", Verdict::Pass},
    {"format_fails", "a.png", [] { return test::Solid(20, 20, test::kWhite); }, "formats=jpeg", "format",
     Verdict::Fail},
    {"format_passes", "a.jpeg", [] { return test::Solid(20, 20, test::kWhite); }, "formats=jpg,png", "format",
     Verdict::Pass},
    // 54 + 3000 * 1084 bytes, 3.1 MB; 3000 * 1040 is under 3 MB.
    {"file_3_1_mb_fails", "a.bmp", [] { return test::Solid(1000, 1084, test::kWhite); }, "maxKB=3072", "fileSize",
     Verdict::Fail},
    {"file_under_3_mb_passes", "a.bmp", [] { return test::Solid(1000, 1040, test::kWhite); }, "maxKB=3072", "fileSize",
     Verdict::Pass},
    {"file_under_minimum_fails", "a.png", [] { return test::Solid(20, 20, test::kWhite); }, "minKB=38", "fileSize",
     Verdict::Fail},
    {"cmyk_fails_srgb", "a.jpg", [] { return Tagged("cmyk"); }, "srgb=1", "srgb", Verdict::Fail},
    {"adobe_rgb_fails_srgb", "a.jpg", [] { return Tagged(kAdobeRgb); }, "srgb=1", "srgb", Verdict::Fail},
    {"tagged_srgb_passes", "a.jpg", [] { return Tagged("srgb"); }, "srgb=1", "srgb", Verdict::Pass},
    {"untagged_passes_srgb", "a.png", [] { return test::Solid(20, 20, test::kWhite); }, "srgb=1", "srgb",
     Verdict::Pass},
    {"animated_gif_fails", "a.gif", [] { return Animated(3); }, "still=1", "animation", Verdict::Fail},
    {"still_gif_passes", "a.gif", [] { return Animated(1); }, "still=1", "animation", Verdict::Pass},
    {"backdrop_254_fails_white", "a.png",
     [] {
         // A backdrop only one level below pure white is enough to fail the white-border rule.
         return ProductOn(400, 400, 200, 200, {254, 254, 254});
     },
     "whiteBorder=98", "whiteBorder", Verdict::Fail},
    {"backdrop_255_passes_white", "a.png", [] { return ProductOn(400, 400, 200, 200, test::kWhite); }, "whiteBorder=98",
     "whiteBorder", Verdict::Pass},
    // The product's width is 70 % of the picture's, its height 50 %.
    {"fill_70_fails_85", "a.png", [] { return ProductOn(1000, 1000, 700, 500, test::kWhite); }, "minFill=85", "fill",
     Verdict::Fail},
    {"fill_70_passes_60", "a.png", [] { return ProductOn(1000, 1000, 700, 500, test::kWhite); }, "minFill=60", "fill",
     Verdict::Pass},
    {"fill_70_fails_at_most_65", "a.png", [] { return ProductOn(1000, 1000, 700, 500, test::kWhite); }, "maxFill=65",
     "fill", Verdict::Fail},
    // 12 MP: the fill alone is measured on a JPEG decoded at a fraction of its size.
    {"fill_70_of_a_large_jpeg", "a.jpg", [] { return ProductOn(4000, 3000, 2800, 1500, test::kWhite); },
     "minFill=65\nmaxFill=75", "fill", Verdict::Pass},
    {"no_backdrop_fails_fill", "a.png", [] { return test::Solid(300, 300, kProduct); }, "minFill=60", "fill",
     Verdict::Fail},
};

// A value-parameterised fixture: each entry of kCases becomes its own test.
class PreflightTable : public ::testing::TestWithParam<Case> {};

TEST_P(PreflightTable, GivesTheRulesVerdict) {
    const Case& c = GetParam();
    test::ScratchDir dir;
    const std::string path = dir / c.file;
    test::WritePicture(c.picture(), path);
    MarketplaceProfile profile;
    // Wraps the rules in a [Profile] section; a false return means the profile parsed without
    // error, named "rule".
    ASSERT_FALSE(ParseProfile(std::string("[Profile]\n") + c.rules + "\n", "rule", profile));

    // One profile in gives one profile result, and a profile with one rule gives exactly one
    // check.
    const PictureCheck check = CheckPicture(path, {profile});
    ASSERT_EQ(check.profiles.size(), 1u);
    const auto& checks = check.profiles[0].checks;
    ASSERT_EQ(checks.size(), 1u) << "one rule, one check";
    EXPECT_EQ(checks[0].check, c.check);
    EXPECT_EQ(checks[0].verdict, c.verdict) << checks[0].message;
    // With a single check, the picture's overall verdict must be that check's verdict.
    EXPECT_EQ(check.verdict, c.verdict);
}

// Names each instance after its case, so a failure shows which rule and picture went wrong.
INSTANTIATE_TEST_SUITE_P(Pictures, PreflightTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One profile with three rules against three pictures, each failing a different rule, to check the
// text of each failing check.
TEST(Preflight, ChecksNameTheMeasuredValueAndTheLimit) {
    test::ScratchDir dir;
    test::WritePicture(test::Solid(999, 999, test::kWhite), dir / "a.jpg");
    test::WritePicture(ProductOn(1000, 1000, 700, 500, test::kWhite), dir / "b.png");
    test::WritePicture(Tagged(kAdobeRgb), dir / "c.jpg");
    MarketplaceProfile profile;
    ASSERT_FALSE(ParseProfile("[Profile]\npicture=主图\nsideMeasure=longer\nzoomSide=1000\nminFill=85\nsrgb=1\n",
                              "amazon", profile));

    // The test relies on the checks coming in a fixed order: zoom first, srgb second, fill last.
    const auto zoom = CheckPicture(dir / "a.jpg", {profile}).profiles[0].checks[0];
    // The message starts with the picture= label and the measured size, then states the limit.
    EXPECT_EQ(zoom.message, "主图 999×999: 小于放大所需的 1000 像素");
    EXPECT_EQ(zoom.value, "999×999");
    EXPECT_EQ(zoom.limit, "1000");

    // The value is text holding the measured fill percentage.
    const auto fill = CheckPicture(dir / "b.png", {profile}).profiles[0].checks.back();
    ASSERT_EQ(fill.check, "fill");
    // The product's soft edge may take a fraction of a pixel off its box.
    EXPECT_NEAR(std::stod(fill.value), 70, 0.5) << fill.value;
    // The message embeds the value exactly as reported.
    EXPECT_EQ(fill.message, "商品占比 " + fill.value + ": 小于要求的 85%");

    const auto colour = CheckPicture(dir / "c.jpg", {profile}).profiles[0].checks[1];
    ASSERT_EQ(colour.check, "srgb");
    EXPECT_NE(colour.value.find("A98"), std::string::npos) << "named by the profile's description: " << colour.value;
}

// A file that cannot be decoded gives each profile a single failing "read" check in place of its
// own rules, and the picture fails overall.
TEST(Preflight, AnUnreadableFileFailsEveryProfileSayingWhy) {
    test::ScratchDir dir;
    test::WriteText(dir / "broken.jpg", "not a picture");
    MarketplaceProfile a, b;
    ASSERT_FALSE(ParseProfile("[Profile]\nminSide=10\n", "a", a));
    ASSERT_FALSE(ParseProfile("[Profile]\nmaxKB=10\n", "b", b));
    // Two profiles with different rules, so the read failure is shown to replace the rules of each
    // of them.
    const PictureCheck check = CheckPicture(dir / "broken.jpg", {a, b});
    EXPECT_EQ(check.verdict, Verdict::Fail);
    ASSERT_EQ(check.profiles.size(), 2u);
    for (const auto& p : check.profiles) {
        ASSERT_EQ(p.checks.size(), 1u);
        EXPECT_EQ(p.checks[0].check, "read");
        EXPECT_NE(p.checks[0].message.find("无法读取图片"), std::string::npos);
    }
}

}  // namespace
}  // namespace zamo
