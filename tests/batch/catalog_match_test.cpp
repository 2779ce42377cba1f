// Which line of a product table each picture belongs to.

#include <gtest/gtest.h>

#include "batch/catalog_match.h"
#include "test_pictures.h"

namespace zamo {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> files;     // the table's file column, one line each (lines 2, 3, ...)
    std::vector<std::string> list;      // the pictures
    std::vector<int> lineOf;            // per picture: its table line, 0 for none
    std::vector<std::string> problems;  // "picture N" or "line N", in report order
};

TEST(CatalogMatchTest, MatchesByNameOrPathWithoutRegardToCase) {
    // An exact name beats a different extension. A bare name that fits two pictures matches
    // neither. A path's folders must match whole folder names, with '\' also accepted as a
    // separator, or the entry falls back on its file name. Two lines for one picture leave that
    // picture unmatched. A picture listed twice shares its line without a problem.
    const std::vector<Case> cases = {
        {"case", {"IMG_1.JPG"}, {"/p/img_1.jpg"}, {2}, {}},
        {"extension left off", {"img_2"}, {"/p/IMG_2.png"}, {2}, {}},
        {"another extension", {"c.jpeg"}, {"/p/c.PNG"}, {2}, {}},
        {"the same name wins over another extension", {"a.jpg"}, {"/p/a.jpg", "/p/a.png"}, {2, 0}, {"picture 1"}},
        {"any extension, two pictures fit", {"b"}, {"/p/b.jpg", "/q/b.png"}, {0, 0}, {"line 2"}},
        {"a path picks its folder", {"b/x.jpg", "a\\X.JPG"}, {"/p/a/x.jpg", "/p/b/x.jpg"}, {3, 2}, {}},
        {"a name in two folders", {"x.jpg"}, {"/p/a/x.jpg", "/p/b/x.jpg"}, {0, 0}, {"line 2"}},
        {"a path elsewhere falls back on its name", {"C:\\shop\\y.jpg"}, {"/p/y.jpg"}, {2}, {}},
        {"a folder's name is no match", {"b/x.jpg"}, {"/p/ab/x.jpg"}, {2}, {}},
        {"a line with no picture", {"gone.jpg", "here.jpg"}, {"/p/here.jpg"}, {3}, {"line 2"}},
        {"a picture with no line", {"here.jpg"}, {"/p/here.jpg", "/p/extra.jpg"}, {2, 0}, {"picture 1"}},
        {"two lines for one picture", {"d.jpg", "D.jpg", "e.jpg"}, {"/p/d.jpg", "/p/e.jpg"}, {0, 4}, {"picture 0"}},
        {"a picture listed twice", {"f.jpg"}, {"/p/f.jpg", "/p/f.jpg"}, {2, 2}, {}},
    };
    test::ScratchDir dir;
    for (const Case& c : cases) {
        std::string csv = "file\n";
        for (const std::string& f : c.files) csv += f + "\n";
        // Each case overwrites the same t.csv, and the format is left to ReadCatalog to detect.
        test::WriteText(dir / "t.csv", csv);
        Catalog catalog;
        ASSERT_EQ(ReadCatalog(dir / "t.csv", std::nullopt, catalog), std::nullopt) << c.name;
        const CatalogMatch match = MatchCatalog(catalog, c.list);
        std::vector<int> lineOf;
        // A negative entry means the picture has no line; otherwise it indexes catalog.pictures,
        // and LineOf turns that into a table line.
        for (int entry : match.pictureOf)
            lineOf.push_back(entry < 0 ? 0 : catalog.LineOf(catalog.pictures[std::size_t(entry)]));
        EXPECT_EQ(lineOf, c.lineOf) << c.name;
        std::vector<std::string> problems;
        for (const CatalogProblem& p : match.problems)
            problems.push_back(p.position >= 0 ? "picture " + std::to_string(p.position)
                                               : "line " + std::to_string(p.line));
        EXPECT_EQ(problems, c.problems) << c.name;
    }
}

TEST(CatalogMatchTest, ProblemLinesNameThePictureOrTheLine) {
    test::ScratchDir dir;
    test::WriteText(dir / "t.csv", "file\nx.jpg\ngone.jpg\n");
    Catalog catalog;
    ASSERT_EQ(ReadCatalog(dir / "t.csv", std::nullopt, catalog), std::nullopt);
    // z.jpg has no line, x.jpg fits two pictures in different folders, and gone.jpg fits none. In
    // this case the picture's problem is reported before the two line problems.
    const std::vector<std::string> list = {"/p/a/x.jpg", "/p/b/x.jpg", "/p/z.jpg"};
    const CatalogMatch match = MatchCatalog(catalog, list);
    std::vector<std::string> lines;
    for (const CatalogProblem& p : match.problems) lines.push_back(CatalogProblemLine(catalog, list, p));
    // Every problem line ends in \r\n. Line problems name the table's path and its line number;
    // picture problems name the picture's path.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "/p/z.jpg:商品表中没有这张图片。\r\n",
                         "商品表" + dir / "t.csv" + "第2行:图片 x.jpg 对应多张图片: /p/a/x.jpg, /p/b/x.jpg。\r\n",
                         "商品表" + dir / "t.csv" + "第3行:找不到图片 gone.jpg。\r\n",
                     }));
}

}  // namespace
}  // namespace zamo
