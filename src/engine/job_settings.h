#pragma once
// The job: every setting that each picture of a run receives, as one plain
// value. The window edits it, job files store it, and every engine step takes a
// copy of it, so a run works on a snapshot that later edits cannot disturb.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/color_matrix.h"
#include "engine/frame_settings.h"
#include "engine/job_start_values.h"

namespace zamo {

// Size presets, in the order of the size list.
enum SizeMode : int {
    kLimitWidth = 0,      // width given, height follows the source's aspect
    kMain310 = 1,
    kMain500 = 2,
    kSignboard950x120 = 3,
    kShopLogo100 = 4,
    kFitBorder = 5,       // the border picture's own size
    kOriginalSize = 6,    // the source's own size
    kCustomSize = 7,
};
constexpr int kSizeModeCount = 8;

// Positions of a watermark, in the order of the position lists.
enum WatermarkPosition : int {
    kNoPosition = -1,  // nothing chosen yet
    kBottomRight = 0,
    kBottomLeft = 1,
    kTopLeft = 2,
    kTopRight = 3,
    kCentre = 4,
    kCustomPosition = 5,
};

constexpr ColorMatrix DefaultWatermarkMatrix() {
    ColorMatrix m = IdentityMatrix();
    m[3][3] = 0.8f;
    return m;
}

// One more output of every picture: the job with some of its keys replaced,
// saved in its own sub-folder of the output folder. The keys stay as the text
// the job file gave, so a saved job reads back exactly as it was written.
struct OutputTarget {
    std::string folder;
    std::vector<std::pair<std::string, std::string>> keys;  // job key, value text

    bool operator==(const OutputTarget&) const = default;
};

struct JobSettings {
    std::string outputFolder;  // empty: not set (the window starts it at <program>/zp)

    // Size and fit.
    int sizeMode = kLimitWidth;
    float width = start::kWidth;  // the width box
    float height = 0;    // the height box
    bool cropToFit = start::kCropToFit;
    int xCutMode = start::kXCutMode;  // 0 keep left, 1 keep middle, 2 keep right
    int yCutMode = start::kYCutMode;  // 0 keep top, 1 keep middle, 2 keep bottom
    float pictureStartX = 0;
    float pictureStartY = 0;
    ColorMatrix colorMatrix = IdentityMatrix();

    // Border frame: a PNG path, empty for none.
    std::string borderFile;

    // Text watermark.
    bool textWatermark = false;
    std::string watermarkText;
    std::string fontName = start::kFontName;
    int textSize = start::kTextSize;
    std::uint32_t textColor = 0;     // red in the low byte
    int textPosition = kNoPosition;
    double textPosX = 0;
    double textPosY = 0;

    // Image watermark.
    bool imageWatermark = false;
    std::string watermarkImage;
    float imageScale = 1.0f;
    ColorMatrix watermarkMatrix = DefaultWatermarkMatrix();
    int imagePosition = kNoPosition;
    double imagePosX = 0;
    double imagePosY = 0;

    // Other steps.
    int rotationMode = 0;  // 0 and 1: none; 2..6 turn or mirror
    std::int32_t blurAmount = 0;

    // Output.
    std::string outputFormat = "JPG";
    int jpegQuality = start::kJpegQuality;
    int maxKB = 0;    // file-size budget in KB of 1024 bytes, 0 for none
    int sharpen = 0;  // after the downscale: 0 off, 1 mild, 2 strong
    bool rename = false;
    std::string renamePrefix = "Zamo_";
    // With a product table: output names from its columns ("{sku}_{pos}"); empty: the naming above.
    std::string renameTemplate;
    int digits = 4;
    bool saveErrorLog = false;
    bool upload = false;

    // The product framed on a plain background before fitting (off by default).
    FrameSettings frame;

    // Empty: the job makes one output per picture in the output folder.
    std::vector<OutputTarget> targets;

    bool operator==(const JobSettings&) const = default;
};

// The path that means "no border" besides the empty one.
inline constexpr const char* kNoBorderName = "无边框";

inline bool HasBorder(const JobSettings& job) {
    return !job.borderFile.empty() && job.borderFile != kNoBorderName;
}

}  // namespace zamo
