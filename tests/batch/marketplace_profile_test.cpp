// Profile files: reading them, finding them in the per-user and the program's
// folders, and targets made from them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "batch/job_fields.h"
#include "batch/job_file.h"
#include "batch/marketplace_profile.h"
#include "batch/output_targets.h"
#include "batch/preflight_run.h"
#include "test_pictures.h"

namespace zamo {
namespace {

namespace fs = std::filesystem;

TEST(MarketplaceProfile, ReadsRulesAndTargetKeys) {
    MarketplaceProfile p;
    // The name comes from the second argument, and the title from the name= key.
    ASSERT_FALSE(
        ParseProfile("; comment\n[Profile]\nname=亚马逊主图\nsideMeasure=longer\nminSide=500\nzoomSide=1000\n"
                     "aspect=4:3\nformats=JPG,png\nminKB=38\nmaxKB=3072\nwhiteBorder=98\nminFill=37.5\n"
                     "srgb=1\nstill=1\n[Target]\nwidth=2000\nfillpercent=88\n",
                     "amazon-main", p));
    EXPECT_EQ(p.name, "amazon-main");
    EXPECT_EQ(p.title, "亚马逊主图");
    // sideMeasure=longer sets longerSide.
    EXPECT_TRUE(p.longerSide);
    EXPECT_EQ(p.minSide, 500);
    EXPECT_EQ(p.zoomSide, 1000);
    EXPECT_EQ(p.aspectWidth, 4);
    EXPECT_EQ(p.aspectHeight, 3);
    // Formats are lower-cased and JPG is spelled jpeg.
    EXPECT_EQ(p.formats, (std::vector<std::string>{"jpeg", "png"}));
    // KB values are stored as bytes, so 38 × 1024 = 38912.
    EXPECT_EQ(p.minBytes, 38u * 1024);
    EXPECT_EQ(p.maxBytes, 3072u * 1024);
    EXPECT_DOUBLE_EQ(p.minFill, 37.5);
    EXPECT_TRUE(p.srgb && p.still && p.needsPixels());
    // Target keys as the job table spells them.
    EXPECT_EQ(p.targetKeys,
              (std::vector<std::pair<std::string, std::string>>{{"width", "2000"}, {"fillPercent", "88"}}));
}

TEST(MarketplaceProfile, RefusesWhatItCannotRead) {
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"[Profile]\nzoom=1000\n", "zoom"},
        {"[Profile]\nminSide=-3\n", "minSide"},
        {"[Profile]\naspect=1x1\n", "aspect"},
        {"[Profile]\nformats=jpeg,heic\n", "formats"},
        {"[Profile]\nminFill=120\n", "minFill"},
        {"[Profile]\nsrgb=yes\n", "srgb"},
        {"[Profile]\n[Target]\nfillPercent=20\n", "fillPercent"},
        {"[Target]\nwidth=10\n", "[Profile]"},
    };
    // Each text has one bad entry: an unknown key, a negative size, an aspect without ':', an
    // unknown format, minFill above 100, srgb=yes, a target fill below the job's 50, or no
    // [Profile] section. The title set beforehand must survive.
    for (const auto& c : cases) {
        MarketplaceProfile p;
        p.title = "kept";
        const auto error = ParseProfile(c.text, "x", p);
        ASSERT_TRUE(error) << c.text;
        EXPECT_NE(error->find(c.named), std::string::npos) << *error;
        EXPECT_EQ(p.title, "kept");
    }
}

// Points the per-user data folder at a scratch folder while a test runs.
class UserFolder {
public:
    // dir_ is declared first, so the scratch folder exists before XDG_DATA_HOME points at it, and
    // any old value is saved to be put back.
    UserFolder() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
        fs::create_directories(profiles());
    }
    // The destructor body runs before members are destroyed, so the variable is restored or
    // removed while dir_ still exists.
    ~UserFolder() {
        if (old_)
            setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    fs::path profiles() const { return dir_.path() / "Zamo" / "Zamo" / "profiles"; }
    void Add(const std::string& name, const std::string& text) const {
        test::WriteText((profiles() / (name + ".ini")).string(), text);
    }

private:
    test::ScratchDir dir_;
    std::optional<std::string> old_;
};

TEST(MarketplaceProfile, AUserProfileIsFoundAndTakesThePlaceOfTheProgramsOwn) {
    UserFolder user;
    user.Add("my-shop", "[Profile]\nname=我的店\nminSide=640\n");
    MarketplaceProfile p;
    // ProfileFolders follows XDG_DATA_HOME, so the profile added to the scratch folder is found.
    ASSERT_FALSE(LoadProfile("my-shop", ProfileFolders(), p));
    EXPECT_EQ(p.title, "我的店");
    EXPECT_EQ(p.minSide, 640);

    test::ScratchDir program;
    test::WriteText(program / "my-shop.ini", "[Profile]\nminSide=1\n");
    test::WriteText(program / "other.ini", "[Profile]\nminSide=2\n");
    const std::vector<fs::path> folders = {user.profiles(), program.path()};
    // With the user folder listed first, its my-shop wins over the program's, so minSide stays 640
    // rather than 1.
    ASSERT_FALSE(LoadProfile("my-shop", folders, p));
    EXPECT_EQ(p.minSide, 640);
    // A name present in both folders is listed once.
    EXPECT_EQ(ProfileNames(folders), (std::vector<std::string>{"my-shop", "other"}));
}

TEST(MarketplaceProfile, AnUnknownOrUnsafeNameIsNamed) {
    test::ScratchDir program;
    test::WriteText(program / "ok.ini", "[Profile]\n");
    // A missing name, a path leaving the folder, and upper-case OK against ok.ini all give the
    // same unknown-rule message.
    for (const char* name : {"nope", "../ok", "OK"}) {
        MarketplaceProfile p;
        const auto error = LoadProfile(name, {program.path()}, p);
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(*error, std::string("未知的商城规则: ") + name);
    }
}

TEST(ProfileTarget, TakesTheProfilesKeysAndItsOwnKeysOverrideThem) {
    UserFolder user;
    user.Add("shop",
             "[Profile]\n[Target]\nsizeMode=7\nwidth=2000\nheight=2000\nmaxKB=500\nframeProduct=1\n"
             "fillPercent=88\n");
    JobSettings job;
    // The profile key matches in any case, as Profile=shop shows. Target 2 writes width before its
    // profile key, yet its own width still wins.
    ASSERT_FALSE(
        ParseJobFile("[Job]\nwidth=300\n[Target.1]\nfolder=a\nprofile=shop\n[Target.2]\nfolder=b\n"
                     "width=1000\nProfile=shop\n",
                     job));
    const std::vector<OutputJob> outputs = OutputJobs(job);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].job.width, 2000);
    EXPECT_EQ(outputs[0].job.maxKB, 500);
    EXPECT_TRUE(outputs[0].job.frame.frameProduct);
    EXPECT_EQ(outputs[0].job.frame.fillPercent, 88);
    // The section's key wins wherever it stands.
    EXPECT_EQ(outputs[1].job.width, 1000);
    // height comes from the profile because target 2 does not set it.
    EXPECT_EQ(outputs[1].job.height, 2000);
    // Written back as given, and read back the same.
    const std::string text = JobFileText(job);
    // The text keeps the profile reference rather than the keys it brought in.
    EXPECT_NE(text.find("profile=shop\n"), std::string::npos) << text;
    JobSettings again;
    ASSERT_FALSE(ParseJobFile(text, again));
    EXPECT_EQ(again, job);
}

TEST(ProfileTarget, AnUnknownProfileIsRefusedByName) {
    // The user folder points at an empty scratch folder.
    UserFolder user;
    JobSettings job;
    const auto error = ParseJobFile("[Job]\n[Target.1]\nfolder=a\nprofile=no-such-shop\n", job);
    ASSERT_TRUE(error);
    // The unknown profile is refused while the job file is parsed.
    EXPECT_EQ(*error, "未知的商城规则: no-such-shop");
}

TEST(CheckPictures, ReportsInListOrderAndOnlyAgainstTheProfileAFileWasMadeFor) {
    test::ScratchDir dir;
    std::vector<CheckItem> items;
    // Pictures run 100 to 210 wide and 100 high. Item 3 is checked only against small, item 5
    // names a profile not passed in, and the rest are checked against both.
    for (int i = 0; i < 12; ++i) {
        const std::string path = dir / ("p" + std::to_string(i) + ".png");
        test::WritePicture(test::Solid(100 + i * 10, 100, test::kWhite), path);
        items.push_back({path, {}, i == 3 ? "small" : (i == 5 ? "unasked" : "")});
    }
    MarketplaceProfile small, wide;
    ASSERT_FALSE(ParseProfile("[Profile]\nmaxSide=150\n", "small", small));
    ASSERT_FALSE(ParseProfile("[Profile]\nminSide=1\n", "wide", wide));
    std::vector<PictureCheck> seen;
    // p6 at 160 wide exceeds small's maxSide of 150, while p5 at 150 does not.
    const Verdict worst = CheckPictures(items, {small, wide}, 3, [&](const PictureCheck& c) { seen.push_back(c); });
    EXPECT_EQ(worst, Verdict::Fail);  // p6 and later are wider than 150
    ASSERT_EQ(seen.size(), 11u) << "the file made for a profile not asked about is left out";
    // item jumps over index 5, so seen must follow the list order with that one picture left out.
    for (std::size_t i = 0, item = 0; i < seen.size(); ++i, ++item) {
        if (item == 5) ++item;
        EXPECT_EQ(seen[i].path, items[item].path);
        EXPECT_EQ(seen[i].profiles.size(), item == 3 ? 1u : 2u) << seen[i].path;
    }
}

}  // namespace
}  // namespace zamo
