#pragma once
// Pre-flight: every check of a marketplace profile on one picture file, each
// with its verdict, the measured value and the limit, before the seller
// uploads it.

#include <optional>
#include <string>
#include <vector>

#include "batch/marketplace_profile.h"
#include "engine/engine_error.h"
#include "engine/picture_facts.h"

namespace zamo {

// In order of weight: a profile's verdict is its worst check's.
enum class Verdict { Pass, Warn, Fail };

struct CheckResult {
    std::string check;  // the rule's key: "minSide", "zoomSide", "whiteBorder" ...
    Verdict verdict = Verdict::Pass;
    std::string value;    // measured, e.g. "999×999"
    std::string limit;    // e.g. "1000"
    std::string message;  // e.g. "主图 999×999: 小于放大所需的 1000 像素"
};

struct ProfileVerdict {
    std::string profile;  // the profile's name
    std::string title;
    Verdict verdict = Verdict::Pass;
    std::vector<CheckResult> checks;
};

struct PictureCheck {
    std::string path;    // the file checked
    std::string source;  // the list's picture it was made from; empty: the file itself
    Verdict verdict = Verdict::Pass;
    std::vector<ProfileVerdict> profiles;
};

// What was measured of a picture. The pixel measures are there when a
// profile asks for them.
struct PictureMeasures {
    PictureFacts facts;
    std::optional<double> whiteBorderPercent;
    std::optional<Result<double>> fillPercent;
};

// The checks of `profile` on the measures.
ProfileVerdict JudgePicture(const PictureMeasures& measures, const MarketplaceProfile& profile);

// Reads and measures the file once for all `profiles` (pixels only when one
// asks for them) and judges it. A file that cannot be read fails every
// profile with one "read" check saying why.
PictureCheck CheckPicture(const std::string& path, const std::vector<MarketplaceProfile>& profiles);

// The verdict's word: 通过, 警告, 不通过; and its JSON name: pass, warn, fail.
const char* VerdictText(Verdict verdict);
const char* VerdictName(Verdict verdict);

}  // namespace zamo
