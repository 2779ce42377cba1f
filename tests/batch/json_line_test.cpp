/*
 * Tests the JSON text of per-picture records: JsonString quotes and escapes a string, and
 * PictureJsonLine writes a record's fields in a fixed order.
 */
#include "batch/json_line.h"

#include <gtest/gtest.h>

namespace zamo {
namespace {

TEST(JsonLine, StringsAreEscapedAndAlwaysValidUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain/a.jpg", "\"plain/a.jpg\""},
        {"say \"hi\"\\now", "\"say \\\"hi\\\"\\\\now\""},
        {"a\nb\rc\td", "\"a\\nb\\rc\\td\""},
        {std::string("nul\0x\x01\x1f\x7f", 8), "\"nul\\u0000x\\u0001\\u001f\\u007f\""},
        {"图片/小店.jpg", "\"图片/小店.jpg\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                 // four bytes, kept
        {"bad\xFFname", "\"bad\\ufffdname\""},                        // not UTF-8
        {"cut\xE5\x9B", "\"cut\\ufffd\\ufffd\""},                     // a sequence cut short
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                           // overlong slash
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},                // a surrogate
        {"", "\"\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << json;
}

TEST(JsonLine, RecordHasEveryFieldInOrder) {
    // A record takes index, source, outputs, status, error text and milliseconds; "output" holds
    // the first file.
    EXPECT_EQ(PictureJsonLine({7, "in/a.jpg", {"out/a.JPG"}, PictureStatus::Saved, "", 12}),
              R"({"index":7,"source":"in/a.jpg","output":"out/a.JPG","status":"saved","error":"","ms":12})");
    EXPECT_EQ(PictureJsonLine({0, "b", {"o"}, PictureStatus::Failed, "b\"x", 3}),
              R"({"index":0,"source":"b","output":"o","status":"failed","error":"b\"x","ms":3})");
    EXPECT_EQ(PictureJsonLine({2, "c", {"o"}, PictureStatus::Skipped, "", 0}),
              R"({"index":2,"source":"c","output":"o","status":"skipped","error":"","ms":0})");
    // An "outputs" array appears when there are two outputs and not when there is one.
    EXPECT_EQ(PictureJsonLine({1, "d", {"main/d.JPG", "list/d.PNG"}, PictureStatus::Saved, "", 5}),
              R"({"index":1,"source":"d","output":"main/d.JPG","outputs":["main/d.JPG","list/d.PNG"],)"
              R"("status":"saved","error":"","ms":5})");
}

}  // namespace
}  // namespace zamo
