/*
 * Judges one picture file against marketplace profiles. CheckPicture reads the file's facts once,
 * measures pixels only if some profile wants white border or fill, and then JudgePicture runs the
 * size, file and pixel rules for each profile. A rule that a profile sets yields one CheckResult
 * holding a verdict, the measured value, the limit and a message; rules left at zero or empty are
 * skipped. A profile's verdict is its worst check and the picture's verdict is its worst profile,
 * using the enum order Pass < Warn < Fail.
 */
#include "batch/preflight_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/backdrop_measures.h"

namespace zamo {
namespace {

std::string Number(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != s.npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string Percent(double value) { return Number(value, 1) + "%"; }

// Whole MB from 1 MB up, else KB; as short as the figure allows.
std::string Bytes(std::uint64_t bytes) {
    constexpr double kMb = 1024.0 * 1024.0;
    // Example: 1572864 bytes is 1.5 MB, 1048576 bytes is "1 MB", and 512000 bytes gives 500 KB.
    if (bytes >= kMb) return Number(bytes / kMb, 2) + " MB";
    return Number(bytes / 1024.0, 1) + " KB";
}

// Upper-cases byte by byte; it is used only to show formats, for example "jpg" as "JPG".
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// A check that does not pass takes `otherwise`, so each caller chooses whether breaking the rule
// warns or fails.
CheckResult Check(std::string check, bool passed, Verdict otherwise, std::string value, std::string limit,
                  std::string message) {
    return {std::move(check), passed ? Verdict::Pass : otherwise, std::move(value), std::move(limit),
            std::move(message)};
}

// minSide and zoomSide compare the side the profile picks, while maxSide always compares the
// longer side. Example: for 800×1200 with longerSide false the measured side is 800, so minSide
// 1000 fails even though the longer side is 1200.
void JudgeSize(const PictureFacts& f, const MarketplaceProfile& p, std::vector<CheckResult>& checks) {
    const std::string size = std::to_string(f.width) + "×" + std::to_string(f.height);
    const std::string head = p.picture + " " + size + ": ";
    const int measured = p.longerSide ? std::max(f.width, f.height) : std::min(f.width, f.height);
    const int longer = std::max(f.width, f.height);
    const std::string side = p.longerSide ? "长边" : "短边";
    if (p.minSide > 0) {
        const bool ok = measured >= p.minSide;
        checks.push_back(Check("minSide", ok, Verdict::Fail, size, std::to_string(p.minSide),
                               head + (ok ? side + "不小于 " : "小于最小的 ") + std::to_string(p.minSide) + " 像素"));
    }
    // zoomSide only warns: a picture too small to zoom still gets a Warn, not a Fail.
    if (p.zoomSide > 0) {
        const bool ok = measured >= p.zoomSide;
        checks.push_back(Check("zoomSide", ok, Verdict::Warn, size, std::to_string(p.zoomSide),
                               head + (ok ? "可以放大, " + side + "不小于 " : std::string("小于放大所需的 ")) +
                                   std::to_string(p.zoomSide) + " 像素"));
    }
    if (p.maxSide > 0) {
        const bool ok = longer <= p.maxSide;
        checks.push_back(Check("maxSide", ok, Verdict::Fail, size, std::to_string(p.maxSide),
                               head + (ok ? "不大于最大的 " : "大于最大的 ") + std::to_string(p.maxSide) + " 像素"));
    }
    // The aspect rule passes when the ratio is within aspectTolerance as a relative error of the
    // wanted ratio: for 1:1 with tolerance 0.02, 1010×1000 gives 1.01 and passes, while 1030×1000
    // fails.
    if (p.aspectWidth > 0) {
        const double ratio = double(f.width) / f.height;
        const double wanted = double(p.aspectWidth) / p.aspectHeight;
        const bool ok = std::abs(ratio / wanted - 1) <= p.aspectTolerance;
        const std::string shape = std::to_string(p.aspectWidth) + ":" + std::to_string(p.aspectHeight);
        checks.push_back(Check("aspect", ok, Verdict::Fail, Number(ratio, 3), shape,
                               "宽高比 " + Number(ratio, 3) + (ok ? ": 符合 " : ": 不是 ") + shape));
    }
}

void JudgeFile(const PictureFacts& f, const MarketplaceProfile& p, std::vector<CheckResult>& checks) {
    // The format must equal a listed entry exactly; upper-casing is only for display, so case
    // matters in the comparison.
    if (!p.formats.empty()) {
        std::string allowed;
        for (const std::string& format : p.formats) allowed += (allowed.empty() ? "" : "、") + Upper(format);
        const bool ok = std::find(p.formats.begin(), p.formats.end(), f.format) != p.formats.end();
        checks.push_back(Check("format", ok, Verdict::Fail, Upper(f.format), allowed,
                               "格式 " + Upper(f.format) + (ok ? ": 属于 " : ": 不属于 ") + allowed));
    }
    // Either byte bound may be zero, meaning none; the limit reads "≤ max", "≥ min" or "min - max"
    // to match.
    if (p.minBytes > 0 || p.maxBytes > 0) {
        const bool small = p.minBytes > 0 && f.fileBytes < p.minBytes;
        const bool large = p.maxBytes > 0 && f.fileBytes > p.maxBytes;
        const std::string limit = p.minBytes == 0   ? "≤ " + Bytes(p.maxBytes)
                                  : p.maxBytes == 0 ? "≥ " + Bytes(p.minBytes)
                                                    : Bytes(p.minBytes) + " - " + Bytes(p.maxBytes);
        std::string why = ": 在 " + limit + " 之内";
        if (small) why = ": 小于下限 " + Bytes(p.minBytes);
        if (large) why = ": 大于上限 " + Bytes(p.maxBytes);
        checks.push_back(Check("fileSize", !small && !large, Verdict::Fail, Bytes(f.fileBytes), limit,
                               "文件 " + Bytes(f.fileBytes) + why));
    }
    if (p.srgb) {
        const ColourKind kind = f.colour.kind;
        // Untagged and grey pictures count as sRGB; any other tagged colour kind fails.
        const bool ok = kind == ColourKind::Untagged || kind == ColourKind::Srgb || kind == ColourKind::Grey;
        const std::string name = ColourName(f.colour);
        checks.push_back(
            Check("srgb", ok, Verdict::Fail, name, "sRGB", "色彩 " + name + (ok ? ": 按 sRGB 显示" : ": 需要 sRGB")));
    }
    if (p.still) {
        // A frame count of 0 or 1 counts as a still picture.
        const bool ok = f.frames <= 1;
        const std::string frames = std::to_string(f.frames) + " 帧";
        checks.push_back(Check("animation", ok, Verdict::Fail, frames, "1 帧",
                               "动画 " + frames + (ok ? ": 静止图片" : ": 不允许动画")));
    }
}

// A pixel rule runs only when the profile sets it and its measure is present; CheckPicture leaves
// a measure absent when no profile asked for it, so the check is skipped rather than failed.
void JudgePixels(const PictureMeasures& m, const MarketplaceProfile& p, std::vector<CheckResult>& checks) {
    if (p.whiteBorderPercent > 0 && m.whiteBorderPercent) {
        const double white = *m.whiteBorderPercent;
        const bool ok = white >= p.whiteBorderPercent;
        checks.push_back(
            Check("whiteBorder", ok, Verdict::Fail, Percent(white), "≥ " + Percent(p.whiteBorderPercent),
                  "边缘纯白 " + Percent(white) + (ok ? ": 不少于 " : ": 少于要求的 ") + Percent(p.whiteBorderPercent)));
    }
    if (p.needsFill() && m.fillPercent) {
        std::string limit = p.minFill > 0 ? Percent(p.minFill) : "0%";
        limit += " - " + (p.maxFill > 0 ? Percent(p.maxFill) : std::string("100%"));
        // A fill that could not be measured is a Fail with an empty value; the return skips the
        // range check below.
        if (!m.fillPercent->ok()) {
            checks.push_back(Check("fill", false, Verdict::Fail, "", limit,
                                   "商品占比: 无法测量 (" + m.fillPercent->error().description + ")"));
            return;
        }
        const double fill = m.fillPercent->value();
        std::string why = ": 在 " + limit + " 之内";
        if (p.minFill > 0 && fill < p.minFill) why = ": 小于要求的 " + Percent(p.minFill);
        if (p.maxFill > 0 && fill > p.maxFill) why = ": 大于允许的 " + Percent(p.maxFill);
        // Pass is read back from the message: either out-of-range branch replaces the "在" text, so
        // ok is true only when neither one fired.
        const bool ok = why.starts_with(": 在");
        checks.push_back(Check("fill", ok, Verdict::Fail, Percent(fill), limit, "商品占比 " + Percent(fill) + why));
    }
}

// An empty list of checks gives Pass.
Verdict Worst(const std::vector<CheckResult>& checks) {
    Verdict worst = Verdict::Pass;
    for (const CheckResult& c : checks) worst = std::max(worst, c.verdict);
    return worst;
}

}  // namespace

ProfileVerdict JudgePicture(const PictureMeasures& measures, const MarketplaceProfile& profile) {
    ProfileVerdict verdict{profile.name, profile.title, Verdict::Pass, {}};
    JudgeSize(measures.facts, profile, verdict.checks);
    JudgeFile(measures.facts, profile, verdict.checks);
    JudgePixels(measures, profile, verdict.checks);
    verdict.verdict = Worst(verdict.checks);
    return verdict;
}

PictureCheck CheckPicture(const std::string& path, const std::vector<MarketplaceProfile>& profiles) {
    PictureCheck result;
    result.path = path;
    // failAll gives every profile a single failing "read" check and makes the picture Fail. It is
    // used both when facts cannot be read and when pixel measuring fails, so a pixel error fails
    // all profiles, including those that asked for no pixels.
    auto failAll = [&](const EngineError& error) {
        for (const MarketplaceProfile& p : profiles)
            result.profiles.push_back({p.name,
                                       p.title,
                                       Verdict::Fail,
                                       {{"read", Verdict::Fail, "", "", "无法读取图片: " + error.description}}});
        result.verdict = Verdict::Fail;
        return result;
    };
    Result<PictureFacts> facts = ReadPictureFacts(path);
    if (!facts) return failAll(facts.error());
    PictureMeasures measures{facts.value(), std::nullopt, std::nullopt};
    // Each pixel measure is requested if any profile wants it, so one MeasureBackdrop call serves
    // all profiles.
    const bool white = std::any_of(profiles.begin(), profiles.end(),
                                   [](const MarketplaceProfile& p) { return p.whiteBorderPercent > 0; });
    const bool fill =
        std::any_of(profiles.begin(), profiles.end(), [](const MarketplaceProfile& p) { return p.needsFill(); });
    if (white || fill) {
        // The product is found as framing finds it: with its default tolerance.
        Result<BackdropMeasures> pixels = MeasureBackdrop(path, white, fill, FrameSettings{});
        if (!pixels) return failAll(pixels.error());
        measures.whiteBorderPercent = pixels.value().whiteBorderPercent;
        measures.fillPercent = pixels.value().fillPercent;
    }
    for (const MarketplaceProfile& p : profiles) {
        result.profiles.push_back(JudgePicture(measures, p));
        // With no profiles the picture stays Pass with none listed.
        result.verdict = std::max(result.verdict, result.profiles.back().verdict);
    }
    return result;
}

// The final return covers only values outside the three enumerators; VerdictName does the same.
const char* VerdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "通过";
        case Verdict::Warn:
            return "警告";
        case Verdict::Fail:
            return "不通过";
    }
    return "";
}

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "pass";
        case Verdict::Warn:
            return "warn";
        case Verdict::Fail:
            return "fail";
    }
    return "";
}

}  // namespace zamo
