// A product table against the window's list: counts, SKUs and preview texts.

#include <gtest/gtest.h>

#include "batch/catalog_view.h"

namespace zamo {
namespace {

TEST(CatalogViewTest, CountsSkusAndTextsFollowTheList) {
    Catalog catalog;
    ASSERT_EQ(ReadCatalog(std::string(ZAMO_CATALOG_DATA) + "/shopify_products.csv", std::nullopt, catalog),
              std::nullopt);
    // The catalog is moved into the view. SetList matches it against the new list and recomputes
    // the counts from scratch each time.
    CatalogView view(std::move(catalog));
    view.SetList({"/p/Linen-Shirt_Front.jpg", "/p/linen-shirt_back.jpg", "/p/extra.jpg"});
    EXPECT_EQ(view.counts().matched, 2);
    EXPECT_EQ(view.counts().picturesWithoutLine, 1);
    // The sample has four picture lines. The detail shot and the tote are not in the first list,
    // so two lines have no picture.
    EXPECT_EQ(view.counts().linesWithoutPicture, 2);
    EXPECT_EQ(view.counts().unclear, 0);
    EXPECT_EQ(CatalogCountsText(view.catalog().format, view.counts()),
              "【提示】已载入商品表(Shopify):2张图片有对应的行,1张图片没有对应的行,2行没有对应的图片。");
    EXPECT_EQ(view.Sku("/p/linen-shirt_back.jpg"), "LS-BLU-M");
    EXPECT_EQ(view.Sku("/p/extra.jpg"), "");
    EXPECT_EQ(view.Text("/p/Linen-Shirt_Front.jpg", "{title} ¥{price}"), "Linen Shirt, Blue ¥39.00");
    // Text gives std::nullopt when the template has no placeholders, when the picture has no line,
    // or when the table cannot fill a placeholder. In those cases the job's own text is used.
    EXPECT_EQ(view.Text("/p/Linen-Shirt_Front.jpg", "SALE"), std::nullopt) << "no placeholders: the job's text";
    EXPECT_EQ(view.Text("/p/extra.jpg", "{title}"), std::nullopt);
    EXPECT_EQ(view.Text("/p/Linen-Shirt_Front.jpg", "{colour}"), std::nullopt) << "the table cannot fill it";

    // The list changes: a picture that has no line no longer counts.
    view.SetList({"/p/tote.jpg", "/q/tote.png", "/p/linen shirt detail.png"});
    EXPECT_EQ(view.counts().matched, 2);
    EXPECT_EQ(view.counts().picturesWithoutLine, 1);
    EXPECT_EQ(view.counts().linesWithoutPicture, 2);
    EXPECT_EQ(view.Sku("/p/linen shirt detail.png"), "LS-BLU-S");
    // The front picture is no longer listed, so it has no SKU after the new list.
    EXPECT_EQ(view.Sku("/p/Linen-Shirt_Front.jpg"), "");
}

}  // namespace
}  // namespace zamo
