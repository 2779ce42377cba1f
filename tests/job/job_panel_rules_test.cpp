// The rules of the job panel's controls, one table per rule.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "job/job_panel_rules.h"

using namespace zamo;

namespace {

// Compares through UTF-8 so that a QString result can be checked byte for byte against the tables'
// narrow literals, which hold UTF-8 text, and a failure prints readable text.
std::string Utf8(const QString& s) { return s.toStdString(); }

// Each of the eight list positions must give its entry text, the texts put into the width and
// height boxes, which of the boxes the user may edit, and a tip. Only position 0 (width only) and
// position 7 (both) open a box. Positions -1 and 8, just outside the list, give no preset.
TEST(SizePreset, EachEntryFillsAndEnablesTheBoxes) {
    struct Row {
        int index;
        const char* entry;
        const char* width;
        const char* height;
        bool widthEnabled, heightEnabled;
        const char* tip;
    };
    const Row rows[] = {
        {0, "限制宽度", "500", "0", true, false, "【提示】输入图片宽度,高度将按原图片比例自动换算。"},
        {1, "主图310X310", "310", "310", false, false, ""},
        {2, "主图500X500", "500", "500", false, false, ""},
        {3, "招牌950X120", "950", "120", false, false, ""},
        {4, "店标100X100", "100", "100", false, false, ""},
        {5, "适应边框尺寸", "0", "0", false, false, ""},
        {6, "图片原始尺寸", "0", "0", false, false, ""},
        {7, "自定义尺寸...", "400", "300", true, true, "【提示】请输入图片宽度和高度。"},
    };
    for (const Row& row : rows) {
        // Names the failing index in the output, since one test walks all eight rows.
        SCOPED_TRACE(row.index);
        const auto preset = SizePresetFor(row.index);
        // ASSERT rather than EXPECT: it leaves the whole test before an empty optional could be
        // dereferenced, so the rows after a failure go unchecked.
        ASSERT_TRUE(preset.has_value());
        EXPECT_EQ(Utf8(preset->entry), row.entry);
        EXPECT_EQ(Utf8(preset->width), row.width);
        EXPECT_EQ(Utf8(preset->height), row.height);
        EXPECT_EQ(preset->widthEnabled, row.widthEnabled);
        EXPECT_EQ(preset->heightEnabled, row.heightEnabled);
        EXPECT_EQ(Utf8(preset->tip), row.tip);
    }
    EXPECT_FALSE(SizePresetFor(-1).has_value());
    EXPECT_FALSE(SizePresetFor(8).has_value());
}

// The open size boxes take sizes from 1 to 16383; one message names the box.
TEST(SizeBoxes, OneRangeNamingTheBox) {
    // The two messages differ only in the box they name, so the check below can compare any bad
    // text with the message for its own key.
    EXPECT_EQ(Utf8(SizeRangeMessage(JobKey::width)), "宽度应为 1 到 16383 之间的数。");
    EXPECT_EQ(Utf8(SizeRangeMessage(JobKey::height)), "高度应为 1 到 16383 之间的数。");
    struct Row {
        const char* text;
        bool good;
    };
    // Surrounding spaces are accepted, and so is exponent notation ("2e2" reads as 200). "0.5"
    // fails by falling below 1, and "16384" is one past the top. Empty text, letters and negatives
    // fail too.
    const Row rows[] = {{"1", true},    {"16383", true},  {" 500 ", true}, {"2e2", true}, {"0", false},
                        {"0.5", false}, {"16384", false}, {"abc", false},  {"", false},   {"-3", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Every text is checked against both keys. A good text gives an empty QString, and a bad
        // one gives exactly that key's range message.
        for (JobKey key : {JobKey::width, JobKey::height})
            EXPECT_EQ(SizeBoxMessage(key, QString::fromUtf8(row.text)), row.good ? QString() : SizeRangeMessage(key));
    }
}

// The job's own sizes count only where its preset takes them from an open box.
TEST(SizeBoxes, TheJobsSizesWhereItsPresetOpensTheBoxes) {
    struct Row {
        int sizeMode;
        float width, height;
        const char* message;
    };
    // The zero width is reported before the zero height. With kLimitWidth a zero height passes
    // because only the width box is open. kFitBorder and kMain500 pass with zero sizes because
    // they take nothing from a box.
    const Row rows[] = {
        {kCustomSize, 0, 300, "宽度应为 1 到 16383 之间的数。"},
        {kCustomSize, 300, 0, "高度应为 1 到 16383 之间的数。"},
        {kCustomSize, 400, 300, ""},
        {kLimitWidth, 0, 0, "宽度应为 1 到 16383 之间的数。"},
        {kLimitWidth, 640, 0, ""},  // its height box is closed
        {kFitBorder, 0, 0, ""},
        {kMain500, 0, 0, ""},  // a fixed preset brings its own sizes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sizeMode);
        // A default job with only the three fields this rule reads set, so no other default can
        // change the message.
        JobSettings job;
        job.sizeMode = row.sizeMode;
        job.width = row.width;
        job.height = row.height;
        EXPECT_EQ(Utf8(JobSizeMessage(job)), row.message);
    }
}

// Worked bands: below zero each step is 0.05 (-10 gives 0.5, -1 gives 0.95). From 1 to 10 each
// step is 0.1 (10 gives 2.0). Above 10 each step is 0.2 from 3.0 (11 gives 3.2, 15 gives 4.0). The
// ends hold: -20 and -25 stay at 0.05 instead of reaching 0 or below, and 25 stays at 5.0.
TEST(ImageScale, ThreeBandsAndAPositiveBottomEnd) {
    const std::pair<int, float> rows[] = {
        {-25, 0.05f}, {-20, 0.05f}, {-19, 0.05f}, {-10, 0.5f}, {-1, 0.95f}, {0, 1.0f}, {1, 1.1f},
        {10, 2.0f},   {11, 3.2f},   {15, 4.0f},   {20, 5.0f},  {25, 5.0f},
    };
    for (const auto& [position, scale] : rows) {
        SCOPED_TRACE(position);
        EXPECT_FLOAT_EQ(ImageScaleForPosition(position), scale);
    }
    // Along the whole bar the factor is positive and never falls as the bar rises.
    float previous = 0;
    // previous starts at 0, so the first GE check adds nothing and GT alone proves the bottom end
    // positive.
    for (int v = kScaleBarMin; v <= kScaleBarMax; ++v) {
        const float scale = ImageScaleForPosition(v);
        EXPECT_GT(scale, 0.0f) << v;
        EXPECT_GE(scale, previous) << v;
        previous = scale;
    }
}

// Accepted: surrounding spaces, a leading minus, a bare leading or trailing point, and an
// exponent. Refused: a plus sign, thousands separators, hex, inf and nan, full-width digits,
// trailing letters, and blank text.
TEST(NumberFromText, DecimalNotationOnly) {
    const std::pair<const char*, double> numbers[] = {
        {"35", 35}, {" 35 ", 35}, {"10.5", 10.5}, {"-3", -3}, {".5", 0.5}, {"7.", 7}, {"1e2", 100},
    };
    for (const auto& [text, value] : numbers) {
        SCOPED_TRACE(text);
        const auto parsed = NumberFromText(QString::fromUtf8(text));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_DOUBLE_EQ(*parsed, value);
    }
    // One grammar with the job file: a plus sign is no part of a number there.
    for (const char* text : {"", " ", "abc", "3abc", "1,000", "1.2.3", "inf", "nan", "0x10", "--1", "１２", "+4"}) {
        EXPECT_FALSE(NumberFromText(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(TypedNumbers, ChannelWeightsAndBlur) {
    // Refusing "20000" shows that the weight has an upper bound below that value, besides refusing
    // text that is not a number.
    EXPECT_FLOAT_EQ(*ChannelWeightFromText("2.5"), 2.5f);
    EXPECT_FALSE(ChannelWeightFromText("红").has_value());
    EXPECT_FALSE(ChannelWeightFromText("20000").has_value());

    // Blur: the integer part, towards zero; an empty answer is Cancel.
    const std::pair<const char*, std::optional<int>> blurs[] = {
        {"3.9", 3}, {"-2.7", -2}, {"0", 0}, {"", std::nullopt}, {"多", std::nullopt}, {"3000000000", std::nullopt},
    };
    // Blur keeps the integer part towards zero, so 3.9 gives 3 and -2.7 gives -2, and negatives
    // are accepted. "3000000000", beyond the range of int, gives nothing instead of wrapping. An
    // empty answer also gives nothing.
    for (const auto& [text, amount] : blurs) EXPECT_EQ(BlurAmountFromAnswer(text), amount) << text;
}

// The bar shows 100 minus the number, rounded half to even: 34.5 gives 65.5, which becomes 66, and
// 35.5 gives 64.5, which becomes 64. Numbers outside 0 to 100, and NaN, give no bar value.
TEST(Mirroring, BoxAndBarShowOppositeEnds) {
    const std::pair<double, std::optional<int>> bars[] = {
        {35, 65}, {80, 20}, {0, 100}, {100, 0}, {34.5, 66}, {35.5, 64}, {150, std::nullopt}, {-1, std::nullopt},
        {NAN, std::nullopt},
    };
    for (const auto& [number, bar] : bars) EXPECT_EQ(MirroredBarValue(number), bar) << number;

    const std::pair<int, const char*> boxes[] = {{20, "80"}, {65, "35"}, {0, "100"}, {100, "0"}};
    for (const auto& [bar, text] : boxes) EXPECT_EQ(Utf8(MirroredBoxText(bar)), text) << bar;

    // The bar at 65 reads 35, whose bar is 65 again.
    EXPECT_EQ(Utf8(MirroredBoxText(*MirroredBarValue(35))), "35");
}

// Two comma-separated numbers, each with spaces allowed around it and fractions allowed. A
// negative coordinate, a missing or extra part, or any other separator is refused.
TEST(StartPoint, AnswersThatSetIt) {
    const std::pair<const char*, QPointF> accepted[] = {
        {"100,120", {100, 120}}, {"0,0", {0, 0}}, {"1.5,2", {1.5, 2}}, {" 7 , 8 ", {7, 8}},
    };
    for (const auto& [answer, point] : accepted) {
        SCOPED_TRACE(answer);
        const auto parsed = ParseStartPoint(answer);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, point);
    }
    for (const char* answer : {"5,-3", "7", "", "12", "10,", ",10", "a,b", "1,2,3", "-1,5", "1;2"}) {
        EXPECT_FALSE(ParseStartPoint(answer).has_value()) << answer;
    }
}

// The default answer uses the shortest text for each float: 12.5f prints as "12.5", 0.1f as "0.1"
// rather than its full binary expansion, and 1e6f as plain digits. The round trip is tried only
// for non-negative points, because the parser refuses "12.5,-3".
TEST(StartPoint, DefaultAnswerIsShortestAndReadsBack) {
    const std::tuple<float, float, const char*> rows[] = {
        {0, 0, "0,0"}, {100, 120, "100,120"}, {12.5f, -3, "12.5,-3"}, {0.1f, 1e6f, "0.1,1000000"},
    };
    for (const auto& [x, y, text] : rows) {
        EXPECT_EQ(Utf8(StartPointDefaultAnswer(x, y)), text);
        if (x >= 0 && y >= 0) {
            const auto back = ParseStartPoint(StartPointDefaultAnswer(x, y));
            ASSERT_TRUE(back.has_value()) << text;
            // Narrowing the parsed double back to float must give the exact float, which shows
            // that the short text loses nothing.
            EXPECT_EQ(static_cast<float>(back->x()), x);
            EXPECT_EQ(static_cast<float>(back->y()), y);
        }
    }
}

// Up to 22 characters a path is shown whole. From 23 on it becomes its first 3 characters, "...",
// and its last 17 characters, 23 in all. The count is in characters, not bytes, as the row with
// CJK folders shows.
TEST(Labels, PathsAbbreviatedFrom23Characters) {
    const std::pair<const char*, const char*> paths[] = {
        {"/home/user/Pictures/Shop/Output2012", "/ho...s/Shop/Output2012"},
        {"/home/user/Pictures/ab", "/home/user/Pictures/ab"},               // 22: whole
        {"/home/user/Pictures/abc", "/ho...user/Pictures/abc"},             // 23: abbreviated
        {"/home/用户/图片/店铺/水印/新品上市/主图.png", "/ho...店铺/水印/新品上市/主图.png"},
        {"", ""},
    };
    for (const auto& [path, shown] : paths) EXPECT_EQ(Utf8(AbbreviatePath(QString::fromUtf8(path))), shown) << path;

    // An empty value gives a fixed text after the prefix. Line breaks in the watermark text become
    // spaces, and "\r\n" becomes a single space. The image label abbreviates in the same way: the
    // 21-character logo path stays whole, and the 30-character one is cut to the last 17
    // characters.
    EXPECT_EQ(Utf8(TextWatermarkLabel("")), "文字水印:无");
    EXPECT_EQ(Utf8(TextWatermarkLabel("新品上市")), "文字水印:新品上市");
    EXPECT_EQ(Utf8(TextWatermarkLabel("Zamo图片批处理\n")), "文字水印:Zamo图片批处理 ");
    EXPECT_EQ(Utf8(TextWatermarkLabel("一\r\n二")), "文字水印:一 二");
    EXPECT_EQ(Utf8(ImageWatermarkLabel("")), "图片水印:无");
    EXPECT_EQ(Utf8(ImageWatermarkLabel("/opt/zamo/sy/logo.png")), "图片水印:/opt/zamo/sy/logo.png");
    EXPECT_EQ(Utf8(ImageWatermarkLabel("/opt/zamo/sy/shop-logo-red.png")), "图片水印:/op...shop-logo-red.png");
    EXPECT_EQ(Utf8(OutputFolderLabel("/home/user/Pictures/Shop/Output2012")),
              "输出文件夹:/ho...s/Shop/Output2012");
    EXPECT_EQ(Utf8(OutputFolderLabel("/opt/zamo/zp")), "输出文件夹:/opt/zamo/zp");
}

TEST(TextDialogRules, DateText) {
    // The year is padded to four digits (987 shows as 0987), while month and day carry no leading
    // zero.
    EXPECT_EQ(Utf8(WatermarkDateText(QDate(2012, 3, 5))), "2012年3月5日");
    EXPECT_EQ(Utf8(WatermarkDateText(QDate(2023, 12, 31))), "2023年12月31日");
    EXPECT_EQ(Utf8(WatermarkDateText(QDate(987, 1, 9))), "0987年1月9日");
}

// The job colour packs red into the low byte and blue into the high byte, so red 255,0,0 is stored
// as 0x0000FF and QColor(1,2,3) as 0x030201.
TEST(TextDialogRules, PresetColours) {
    const std::tuple<const char*, QColor, std::uint32_t> rows[] = {
        {"黑色", QColor(0, 0, 0), 0x000000u},     {"白色", QColor(255, 255, 255), 0xFFFFFFu},
        {"红色", QColor(255, 0, 0), 0x0000FFu},   {"黄色", QColor(255, 255, 0), 0x00FFFFu},
        {"蓝色", QColor(0, 0, 255), 0xFF0000u},   {"绿色", QColor(0, 255, 0), 0x00FF00u},
    };
    // Index i of the preset list pairs with row i of the table, which checks the list order, the
    // name and both colour forms.
    for (int i = 0; i < kPresetColourCount; ++i) {
        const auto& [name, colour, job] = rows[i];
        EXPECT_EQ(Utf8(PresetColourName(i)), name) << i;
        EXPECT_EQ(PresetColour(i), colour) << i;
        EXPECT_EQ(ToJobColour(PresetColour(i)), job) << i;
    }
    EXPECT_EQ(ToJobColour(QColor(1, 2, 3)), 0x030201u);
}

TEST(TextDialogRules, TheEntryOfAColour) {
    // Only an exact match of all three components gives an entry; 0,200,0 and 254,255,255 match
    // nothing.
    EXPECT_EQ(PresetColourIndex(QColor(255, 0, 0)), std::optional<int>(2));
    EXPECT_EQ(PresetColourIndex(QColor(0, 255, 0)), std::optional<int>(5));
    EXPECT_EQ(PresetColourIndex(QColor(0, 0, 0)), std::optional<int>(0));
    EXPECT_EQ(PresetColourIndex(QColor(0, 200, 0)), std::nullopt);
    EXPECT_EQ(PresetColourIndex(QColor(254, 255, 255)), std::nullopt);
}

TEST(TextDialogRules, CustomColourComponents) {
    // Values above 255 clamp to 255 and fractions truncate towards zero (-0.4 gives 0). -1 and
    // 40000 are refused, so the clamping works only within some bound. CustomColour below gives
    // nothing if any one component fails.
    const std::pair<const char*, std::optional<int>> rows[] = {
        {"0", 0},     {"255", 255}, {"300", 255},          {"12.5", 12},           {"-0.4", 0},
        {"-1", std::nullopt}, {"40000", std::nullopt}, {"x", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, component] : rows) EXPECT_EQ(ColourComponentFromText(text), component) << text;

    EXPECT_EQ(CustomColour("300", "0", "0"), QColor(255, 0, 0));
    EXPECT_EQ(CustomColour("10", "20", "30"), QColor(10, 20, 30));
    EXPECT_FALSE(CustomColour("10", "-5", "30").has_value());
    EXPECT_FALSE(CustomColour("10", "20", "").has_value());
}

TEST(PreviewGeometry, FitAndCentre) {
    struct Row {
        QSize picture, box;
        QRect shown;
    };
    // A picture larger than the box is scaled by the smaller of the two ratios. 300x600 scales by
    // 340/600 to 170x340, centred at x (400-170)/2 = 115. For 800x403 the height 201.5 rounds to
    // 202, centred at y 69. For 5000x1 the height stays at 1, and (340-1)/2 floors to 169.
    const Row rows[] = {
        {{300, 200}, {400, 340}, {50, 70, 300, 200}},    // fits: own size, centred
        {{400, 340}, {400, 340}, {0, 0, 400, 340}},      // exactly the box
        {{400, 100}, {400, 340}, {0, 120, 400, 100}},    // as wide as the box: not scaled
        {{800, 400}, {400, 340}, {0, 70, 400, 200}},     // wide and larger: fitted to the width
        {{300, 600}, {400, 340}, {115, 0, 170, 340}},    // tall and larger: fitted to the height
        {{1000, 1000}, {400, 340}, {30, 0, 340, 340}},   // square in a wide box: the height limits
        {{800, 401}, {400, 340}, {0, 70, 400, 200}},     // 200.5 rounds to the even 200
        {{800, 403}, {400, 340}, {0, 69, 400, 202}},     // 201.5 rounds to the even 202
        {{5000, 1}, {400, 340}, {0, 169, 400, 1}},       // never thinner than one pixel
        {{1, 5000}, {400, 340}, {199, 0, 1, 340}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.picture.width() << "x" << row.picture.height());
        EXPECT_EQ(FitPreview(row.picture, row.box), row.shown);
    }
    // A zero-sized picture or box gives an empty rectangle instead of a division by zero.
    EXPECT_TRUE(FitPreview({0, 100}, {400, 340}).isEmpty());
    EXPECT_TRUE(FitPreview({100, 100}, {0, 340}).isEmpty());

    // Over a sweep of sizes: inside the box, never enlarged, proportions kept
    // to within a pixel, and filling the box in at least one direction when scaled.
    const QSize box(400, 340);
    // The odd strides 37 and 41 give many aspect ratios. ASSERT stops at the first bad size, so
    // one size reports its failure once.
    for (int w = 1; w <= 1200; w += 37) {
        for (int h = 1; h <= 1200; h += 41) {
            const QRect shown = FitPreview({w, h}, box);
            ASSERT_TRUE(QRect(QPoint(0, 0), box).contains(shown)) << w << "x" << h;
            ASSERT_LE(shown.width(), w);
            ASSERT_LE(shown.height(), h);
            if (shown.size() != QSize(w, h)) {
                ASSERT_TRUE(shown.width() == box.width() || shown.height() == box.height()) << w << "x" << h;
                // The ideal length of the other side comes from the limiting side, and max with 1
                // mirrors the one-pixel floor.
                const double exact = shown.width() == box.width() ? double(box.width()) * h / w
                                                                  : double(box.height()) * w / h;
                const int other = shown.width() == box.width() ? shown.height() : shown.width();
                ASSERT_LE(std::abs(other - std::max(1.0, exact)), 0.5 + 1e-9) << w << "x" << h;
            }
        }
    }
}

TEST(PreviewGeometry, WatermarkFractionsOfTheShownPicture) {
    const QRect full(50, 70, 300, 200);    // 300x200 shown at its own size
    const QRect reduced(0, 70, 400, 200);  // 800x400 shown at half size
    struct Row {
        QRect shown;
        QPoint handle;
        QPointF fractions;
    };
    // A fraction is the handle's offset from the shown rectangle's top-left divided by its size,
    // clamped to 0 to 1. For example, (80,120) in full gives 30/300 and 50/200, that is 0.1 and
    // 0.25. The reduced picture gives the same fractions from screen pixels.
    const Row rows[] = {
        {full, {50, 70}, {0, 0}},
        {full, {200, 170}, {0.5, 0.5}},
        {full, {80, 120}, {0.1, 0.25}},
        {full, {350, 270}, {1, 1}},      // the corner point
        {full, {500, 400}, {1, 1}},      // dragged beyond it
        {full, {0, 0}, {0, 0}},          // dragged before the picture
        {full, {200, 400}, {0.5, 1}},
        {reduced, {100, 120}, {0.25, 0.25}},
        {reduced, {400, 270}, {1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.handle.x() << "," << row.handle.y());
        const QPointF f = WatermarkFractions(row.handle, row.shown);
        EXPECT_DOUBLE_EQ(f.x(), row.fractions.x());
        EXPECT_DOUBLE_EQ(f.y(), row.fractions.y());
    }
    // An empty rectangle gives 0,0 instead of dividing by zero.
    EXPECT_EQ(WatermarkFractions({10, 10}, QRect()), QPointF(0, 0));

    // One arrow key press moves a watermark by one pixel of the shown picture.
    EXPECT_EQ(WatermarkNudgeStep({400, 200}), QPointF(1.0 / 400, 1.0 / 200));
    // A zero size gives a zero step rather than an infinite one.
    EXPECT_EQ(WatermarkNudgeStep({0, 0}), QPointF(0, 0));
}

TEST(PreviewGeometry, StartPointInScreenPixelsFromTheCentre) {
    // The centre is left plus width/2 with integer division, not QRect::center: full gives 50+150
    // = 200, where QRect::center would give 199. The odd rectangle gives 10+301/2 = 160.
    const QRect full(50, 70, 300, 200);    // centre 200, 170
    const QRect reduced(0, 70, 400, 200);  // centre 200, 170 of a picture shown at half size
    const QRect odd(10, 20, 301, 201);     // centre pixel 160, 120
    struct Row {
        QRect shown;
        QPoint handle;
        QPointF start;
    };
    // The offset from the centre stays in screen pixels and is not scaled back to picture pixels,
    // so reduced (0,270) gives -200 and 100.
    const Row rows[] = {
        {full, {200, 170}, {0, 0}},      {reduced, {200, 170}, {0, 0}},   {odd, {160, 120}, {0, 0}},
        {full, {210, 170}, {10, 0}},     {reduced, {210, 170}, {10, 0}},  // not scaled by the reduction
        {full, {190, 160}, {-10, -10}},  {reduced, {0, 270}, {-200, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.handle.x() << "," << row.handle.y());
        EXPECT_EQ(StartPointFromHandle(row.handle, row.shown), row.start);
    }
}

}  // namespace
