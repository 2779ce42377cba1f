#pragma once
// A marketplace's rules for one kind of picture (its main picture, its white
// background picture ...), read from a profile file: the checks a picture
// must pass before upload, and the job keys that make a picture pass them.
//
// Profile files are INI text named <name>.ini: [Profile] holds the rules,
// [Target] the job keys. They lie in the program's data (profiles/) and in
// the per-user data folder (profiles/), where a user's file of the same name
// takes the program's place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zamo {

struct MarketplaceProfile {
    std::string name;              // the file's name without ".ini"
    std::string title;             // how the window and reports name it, e.g. 亚马逊主图
    std::string picture = "图片";  // how a check names the picture, e.g. 主图, 白底图
    // minSide and zoomSide measure the longer side (else the shorter side);
    // maxSide always measures the longer side.
    bool longerSide = false;
    int minSide = 0;   // a fail below it; 0: no rule
    int zoomSide = 0;  // a warning below it: the marketplace shows no zoom
    int maxSide = 0;
    int aspectWidth = 0, aspectHeight = 0;  // 0: any shape
    double aspectTolerance = 0.01;          // relative to the ratio
    std::vector<std::string> formats;       // "jpeg", "png" ...; empty: any
    std::uint64_t minBytes = 0, maxBytes = 0;
    double whiteBorderPercent = 0;    // share of the outermost pixels that must be 255,255,255; 0: no rule
    double minFill = 0, maxFill = 0;  // product fill in percent; 0: no rule
    bool srgb = false;                // untagged or sRGB only
    bool still = false;               // no animation
    std::vector<std::pair<std::string, std::string>> targetKeys;  // job key, value text

    bool needsPixels() const { return whiteBorderPercent > 0 || needsFill(); }
    bool needsFill() const { return minFill > 0 || maxFill > 0; }
};

// Reads a profile's text; `name` is its file's name. Returns the message
// for an unknown key, a bad value or a [Target] key the job refuses.
std::optional<std::string> ParseProfile(const std::string& text, const std::string& name, MarketplaceProfile& profile);

// Where profiles are looked for, the first folder first: the per-user one,
// then the program's.
std::vector<std::filesystem::path> ProfileFolders();

// Loads the profile `name` from the first of `folders` that holds it.
// Returns the message naming an unknown profile or the file's fault.
std::optional<std::string> LoadProfile(const std::string& name, const std::vector<std::filesystem::path>& folders,
                                       MarketplaceProfile& profile);

// Every profile name in `folders`, sorted, each once.
std::vector<std::string> ProfileNames(const std::vector<std::filesystem::path>& folders);

// "a,b" as names; empty parts are dropped.
std::vector<std::string> SplitProfileNames(const std::string& list);

}  // namespace zamo
