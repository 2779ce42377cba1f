// Output names and watermark texts made from a product table's lines.

#include <gtest/gtest.h>

#include "batch/catalog_template.h"
#include "test_pictures.h"

namespace zamo {
namespace {

Catalog Shopify() {
    Catalog c;
    // Reads the Shopify sample. The streamed *error is evaluated only when the check fails, so an
    // empty optional is never dereferenced.
    const auto error = ReadCatalog(std::string(ZAMO_CATALOG_DATA) + "/shopify_products.csv", std::nullopt, c);
    EXPECT_EQ(error, std::nullopt) << *error;
    return c;
}

TEST(CatalogTemplateTest, FillsColumnsAndShortNames) {
    const Catalog c = Shopify();
    const struct {
        const char* text;
        int picture;
        const char* expected;
    } cases[] = {
        {"{sku}_{pos}", 0, "LS-BLU-S_1"},
        {"{handle}-{pos:02}", 2, "linen-shirt-03"},
        {"{Variant_SKU}", 1, "LS-BLU-M"},
        {"{title} ¥{price}", 2, "Linen Shirt, Blue ¥39.00"},
        {"{image_alt_text}", 0, "Front, buttoned"},
        {"{{{sku}}}", 3, "{CT-NAT}"},
        {"plain", 3, "plain"},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(TemplateError(c, t.text), std::nullopt) << t.text;
        EXPECT_EQ(ExpandTemplate(c, c.pictures[std::size_t(t.picture)], t.text), t.expected) << t.text;
    }
}

TEST(CatalogTemplateTest, RefusesWhatTheTableCannotFill) {
    const Catalog c = Shopify();
    // An unknown column, an unclosed or unopened brace and format specs "x" and "123" are all
    // refused by TemplateError before any name is made.
    for (const char* bad : {"{colour}", "{sku", "sku}", "{pos:x}", "{pos:123}"}) {
        const auto error = TemplateError(c, bad);
        EXPECT_TRUE(error) << bad;
    }
    // The error for an unknown placeholder names it.
    EXPECT_NE(TemplateError(c, "{colour}")->find("colour"), std::string::npos);
}

TEST(CatalogTemplateTest, UnsafeCharactersBecomeUnderscores) {
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {" .hidden. ", "hidden"},
        {"..", "_"},
        {"", "_"},
        {"tab\there\n", "tab_here_"},
        {"纯棉T恤 男款, 白色", "纯棉T恤 男款, 白色"},
        {std::string(199, 'x') + "白", std::string(199, 'x')},  // cut whole, never inside a character
    };
    for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(CatalogTemplateTest, CollisionsAreNumberedAndReported) {
    test::ScratchDir dir;
    // Once made safe, "A:1" and "a/1" become "A_1" and "a_1". These count as the same name
    // regardless of case, and "A_1_2" then clashes with the renamed "a_1_2".
    test::WriteText(dir / "t.csv", "file,sku\na.jpg,A:1\nb.jpg,a/1\nc.jpg,A_1_2\nd.jpg,B\n");
    Catalog c;
    ASSERT_EQ(ReadCatalog(dir / "t.csv", std::nullopt, c), std::nullopt);
    const std::vector<std::string> list = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/a.jpg", "/p/d.jpg", "/p/x.jpg"};
    const CatalogNames names = CatalogOutputNames(c, MatchCatalog(c, list), list, "{sku}");
    // b's "a_1" meets a's "A_1"; c's own "A_1_2" is then taken by b; a listed again keeps its name.
    EXPECT_EQ(names.names, (std::vector<std::string>{"A_1", "a_1_2", "A_1_2_2", "A_1", "B", ""}));
    EXPECT_EQ(names.notes, (std::vector<std::string>{"/p/b.jpg的输出文件名a_1与/p/a.jpg的相同,改为a_1_2。\r\n",
                                                     "/p/c.jpg的输出文件名A_1_2与/p/b.jpg的相同,改为A_1_2_2。\r\n"}));
}

}  // namespace
}  // namespace zamo
