// The boxes bound to job fields: each box reads text exactly as a job file
// does and shows the field's value as a job file writes it.

#include <gtest/gtest.h>

#include <QString>

#include "job/field_box.h"

namespace zamo {
namespace {

// Converts to UTF-8, so gtest can print tips and compare the Chinese tip text.
std::string Utf8(const QString& s) { return s.toStdString(); }

struct Typed {
    JobKey key;
    // What a refused text does to the field. Keep leaves the old value, and Zero stores 0.
    // ZeroUnlessNumber stores 0 for a non-number but keeps the old value for a number it rejects,
    // so "" gives 0 while "2.5" and "99999" leave 4.
    RefusedText refused;
    const char* text;
    const char* stored;  // the field as a job file writes it afterwards
    bool tip;            // whether the tip line says the number is out of range
};

TEST(FieldBox, TypedTextGoesThroughTheFieldsOwnReader) {
    JobSettings start;
    // The opacity field shows watermarkMatrix[3][3] as a percentage, so 0.8 reads as "80".
    start.watermarkMatrix[3][3] = 0.8f;
    start.width = 500;
    start.textSize = 9;
    start.digits = 4;
    const Typed rows[] = {
        {JobKey::watermarkOpacity, RefusedText::Keep, "35", "35", false},
        {JobKey::watermarkOpacity, RefusedText::Keep, " 35 ", "35", false},
        {JobKey::watermarkOpacity, RefusedText::Keep, "150", "150", false},
        // A job file refuses "+35": so does the box.
        {JobKey::watermarkOpacity, RefusedText::Keep, "+35", "80", false},
        {JobKey::watermarkOpacity, RefusedText::Keep, "", "80", false},
        {JobKey::watermarkOpacity, RefusedText::Keep, "1e9", "80", true},
        {JobKey::textSize, RefusedText::Keep, "10.5", "10", false},
        {JobKey::textSize, RefusedText::Keep, "11.5", "12", false},
        {JobKey::textSize, RefusedText::Keep, "1001", "9", true},
        {JobKey::textSize, RefusedText::Keep, "x", "9", false},
        {JobKey::width, RefusedText::Zero, "640", "640", false},
        {JobKey::width, RefusedText::Zero, "abc", "0", false},
        {JobKey::width, RefusedText::Zero, "99999", "0", true},
        {JobKey::digits, RefusedText::ZeroUnlessNumber, "3", "3", false},
        {JobKey::digits, RefusedText::ZeroUnlessNumber, "", "0", false},
        {JobKey::digits, RefusedText::ZeroUnlessNumber, "2.5", "4", false},
        {JobKey::digits, RefusedText::ZeroUnlessNumber, "99999", "4", true},
        {JobKey::pictureStartX, RefusedText::Keep, "-12.5", "-12.5", false},
    };
    for (const Typed& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row starts from a fresh copy of start, so no row sees another's change.
        JobSettings job = start;
        // The tip is non-empty only for a number outside the field's range. Text that is not a
        // number is refused silently.
        const QString tip = ApplyBoxText(row.key, row.refused, QString::fromUtf8(row.text), job);
        // Compared through the field's own formatter. The rows show rounding: "10.5" stores 10 and
        // "11.5" stores 12.
        EXPECT_EQ(JobFieldFor(row.key).format(job), row.stored);
        EXPECT_EQ(!tip.isEmpty(), row.tip) << Utf8(tip);
    }
}

TEST(FieldBox, TheTipNamesTheFieldAndItsRange) {
    JobSettings job;
    EXPECT_EQ(Utf8(ApplyBoxText(JobKey::textSize, RefusedText::Keep, "1001", job)),
              "【错误提示】文字大小应为 1 到 1000 之间的数。");
}

TEST(FieldBox, AJobChangedElsewhereShowsUnlessTheBoxAlreadyMeansIt) {
    JobSettings job;
    // Opacity 0.35 shows as "35".
    job.watermarkMatrix[3][3] = 0.35f;
    job.textSize = 12;
    // A box already means the value when its text reads back to it. "35." and " 35" read as 35,
    // and "11.6" rounds to 12. "+35" is refused, and "" is no number.
    const std::tuple<JobKey, const char*, bool> rows[] = {
        {JobKey::watermarkOpacity, "35", true},  {JobKey::watermarkOpacity, "35.", true},
        {JobKey::watermarkOpacity, " 35", true}, {JobKey::watermarkOpacity, "+35", false},
        {JobKey::watermarkOpacity, "80", false}, {JobKey::textSize, "11.6", true},
        {JobKey::textSize, "", false},
    };
    for (const auto& [key, text, shows] : rows) EXPECT_EQ(BoxShowsField(key, text, job), shows) << text;
    // FieldBoxText formats the field as a job file writes it.
    EXPECT_EQ(Utf8(FieldBoxText(JobKey::watermarkOpacity, job)), "35");
    EXPECT_EQ(Utf8(FieldBoxText(JobKey::textSize, job)), "12");
}

}  // namespace
}  // namespace zamo
