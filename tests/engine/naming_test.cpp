/*
 * Table-driven tests of naming: OutputFileName builds a result name from a NamingRule, a source
 * path and a running index, and IsPictureName decides from a name's ending alone whether it is a
 * listed picture type.
 */
#include <gtest/gtest.h>

#include "engine/output_name.h"
#include "engine/picture_name.h"

namespace zamo {
namespace {

// One row of the table: the four NamingRule fields in their order, then the source path, the index
// and the name that must result.
struct NameCase {
    bool rename;
    const char* prefix;
    int digits;
    const char* format;
    const char* source;
    int index;
    const char* expected;
};

TEST(OutputFileName, Rules) {
    // Without renaming, the source stem is kept and only its last extension is replaced. With
    // renaming, the index is zero-padded to digits, a wider number is kept whole, and 0 digits
    // means no padding. The format is used as given except BMP, which becomes lower-case.
    const NameCase cases[] = {
        {false, "Zamo_", 4, "PNG", "/pics/shoe.jpg", 0, "shoe.PNG"},
        {false, "Zamo_", 4, "TIFF", "/a/photo.final.jpg", 3, "photo.final.TIFF"},
        {false, "Zamo_", 4, "BMP", "/a/photo.jpg", 0, "photo.bmp"},
        {false, "Zamo_", 4, "JPG", "/a/noext", 0, "noext.JPG"},
        {true, "Zamo_", 4, "JPG", "/a/x.png", 0, "Zamo_0000.JPG"},
        {true, "Zamo_", 4, "JPG", "/a/x.png", 1, "Zamo_0001.JPG"},
        {true, "Zamo_", 3, "PNG", "/a/x.png", 11, "Zamo_011.PNG"},
        {true, "Zamo_", 4, "JPG", "/a/x.png", 12345, "Zamo_12345.JPG"},
        {true, "Zamo_", 0, "JPG", "/a/x.png", 7, "Zamo_7.JPG"},
        {true, "Zamo_", 4, "BMP", "/a/x.png", 0, "Zamo_0000.bmp"},
        {true, "", 2, "GIF", "/a/x.png", 5, "05.GIF"},
    };
    for (const NameCase& c : cases) {
        const NamingRule rule{c.rename, c.prefix, c.digits, c.format};
        EXPECT_EQ(OutputFileName(rule, c.source, c.index), c.expected) << c.source << " #" << c.index;
    }
}

TEST(IsPictureName, OnlyTheLastCharactersCount) {
    // Matching ignores case and needs no dot: photojpg passes, while jpeg, tif, jpg.txt and the
    // empty name do not.
    const std::pair<const char*, bool> cases[] = {
        {"a.jpg", true},   {"A.JPG", true},  {"b.Bmp", true},      {"c.gif", true},
        {"d.png", true},   {"e.tiff", true}, {"f.TIFF", true},     {"photojpg", true},
        {"g.jpeg", false}, {"h.tif", false}, {"i.txt", false},     {"", false},
        {"jpg.txt", false}, {"pg", false},   {"/x/y/z.PNG", true},
    };
    for (auto [name, expected] : cases) EXPECT_EQ(IsPictureName(name), expected) << name;
}

}  // namespace
}  // namespace zamo
