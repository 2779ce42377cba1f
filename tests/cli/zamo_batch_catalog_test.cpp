// zamo-batch --catalog: pictures named and captioned by their product's line,
// problems reported while the rest are made, and the table written back after
// an upload to a real FTP server on loopback.

#include <filesystem>

#include <gtest/gtest.h>

#include "batch/catalog.h"
#include "ftp_server.h"
#include "run_program.h"
#include "test_pictures.h"

namespace zamo {
namespace {
namespace fs = std::filesystem;
using test::Q;
using test::Ran;
using test::RunBatch;

// Path of a named table inside the folder ZAMO_CATALOG_DATA names.
std::string Data(const std::string& name) { return std::string(ZAMO_CATALOG_DATA) + "/" + name; }

// Each test gets a fresh scratch folder with an empty in/ folder, which is where the runs read
// their pictures.
class ZamoBatchCatalogTest : public ::testing::Test {
protected:
    ZamoBatchCatalogTest() { fs::create_directory(dir_.path() / "in"); }
    // Writes a 160×80 picture of one colour under in/ and returns its path; libvips chooses the
    // format from the extension.
    std::string Picture(const std::string& name, test::Rgb colour = test::kWhite) const {
        const std::string path = dir_ / ("in/" + name);
        test::Solid(160, 80, colour).write_to_file(path.c_str());
        return path;
    }
    // The keys follow a [Job] header, and they may open further sections themselves, such as
    // [Target.1] or [Upload].
    std::string Job(const std::string& name, const std::string& keys) const {
        test::WriteText(dir_ / name, "[Job]\n" + keys);
        return dir_ / name;
    }
    test::ScratchDir dir_;
};

// The largest difference of any channel of any pixel.
double Difference(const std::string& a, const std::string& b) {
    // Casting to signed integers first keeps a darker pixel from wrapping around in unsigned
    // bytes; 0 means every pixel is equal.
    return (test::OpenWritten(a).cast(VIPS_FORMAT_INT) - test::OpenWritten(b).cast(VIPS_FORMAT_INT)).abs().max();
}

// The catalog's {title} must give each picture exactly what typing that title into the job gives:
// a.png made from the line AAAA must match a.png made with watermarkText=AAAA, pixel for pixel.
TEST_F(ZamoBatchCatalogTest, EachPictureGetsItsLinesText) {
    Picture("a.png");
    Picture("b.png");
    test::WriteText(dir_ / "t.csv", "file,title\na.png,AAAA\nb.png,WWWW\n");
    const std::string text = "textWatermark=1\ntextSize=30\ntextColor=#000000\ntextPosition=4\noutputFormat=PNG\n";
    // --jobs 2 makes both pictures in parallel, and each must still get its own line's text.
    const Ran ran = RunBatch("--quiet --jobs 2 --job " + Q(Job("t.ini", text + "watermarkText={title}\n")) +
                             " --catalog " + Q(dir_ / "t.csv") + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    // The same pictures made with each text written in the job.
    for (const char* one : {"a", "b"}) {
        const std::string literal = std::string(one) == "a" ? "AAAA" : "WWWW";
        const Ran alone =
            RunBatch("--quiet --job " + Q(Job("l.ini", text + "watermarkText=" + literal + "\n")) + " --out " +
                     Q(dir_ / "literal") + " " + Q(dir_ / ("in/" + std::string(one) + ".png")));
        ASSERT_EQ(alone.exitCode, 0) << alone.output;
        // outputFormat=PNG gives files with an upper-case .PNG extension; each literal run writes
        // into one shared folder under its own picture's name.
        EXPECT_EQ(
            Difference(dir_ / ("out/" + std::string(one) + ".PNG"), dir_ / ("literal/" + std::string(one) + ".PNG")), 0)
            << one;
    }
    // Guards the equality above: black text on white differs by up to 255 in a channel, so two
    // different texts must leave a clear difference.
    EXPECT_GT(Difference(dir_ / "out/a.PNG", dir_ / "out/b.PNG"), 100) << "two lines, two texts";
}

TEST_F(ZamoBatchCatalogTest, UnmatchedPicturesAndLinesAreReportedWhileTheRestAreSaved) {
    for (const char* name : {"Linen-Shirt_Front.jpg", "linen-shirt_back.jpg", "linen shirt detail.png", "extra.jpg"})
        Picture(name);
    const Ran ran =
        RunBatch("--json --job " + Q(Job("t.ini", "renameTemplate={handle}-{pos:02}\nsaveErrorLog=1\n")) +
                 " --catalog " + Q(Data("shopify_products.csv")) + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    // Exit code 1 is a run that had failures but still saved the rest; later tests expect 2 when a
    // run is refused before any picture.
    EXPECT_EQ(ran.exitCode, 1) << ran.output;
    // The .png input also comes out as .JPG, and the expected list is in the sorted order FilesIn
    // gives.
    EXPECT_EQ(test::FilesIn(dir_ / "out"), (std::vector<std::string>{"ErrorLog.txt", "linen-shirt-01.JPG",
                                                                     "linen-shirt-02.JPG", "linen-shirt-03.JPG"}));
    // In JSON, a picture's failure carries its source and an empty output, while a table line's
    // failure carries the catalog path and the line number.
    EXPECT_NE(ran.output.find("\"source\":" + std::string("\"") + dir_ / "in/extra.jpg" +
                              "\",\"output\":\"\",\"status\":\"failed\",\"error\":\"商品表中没有这张图片\""),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("{\"catalog\":\"" + Data("shopify_products.csv") +
                              "\",\"line\":6,\"status\":\"failed\",\"error\":\"找不到图片 tote.jpg\"}"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("linen-shirt-03.JPG\",\"status\":\"saved\""), std::string::npos) << ran.output;
    const std::string log = test::ReadText(dir_ / "out/ErrorLog.txt");
    // Unlike the console lines, the log ends each entry with a full stop and CRLF.
    EXPECT_NE(log.find(dir_ / "in/extra.jpg" + ":商品表中没有这张图片。\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("第6行:找不到图片 tote.jpg。\r\n"), std::string::npos) << log;
}

TEST_F(ZamoBatchCatalogTest, AnUnreadableTableIsRefusedBeforeAnyPicture) {
    Picture("a.jpg");
    test::WriteText(dir_ / "t.csv", "file,title\na.jpg,ok\n\"b.jpg,never closed\n");
    const Ran broken = RunBatch("--catalog " + Q(dir_ / "t.csv") + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    // Exit code 2 and the line number, with no out folder, show the table was read whole before
    // any picture was made.
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.output.find("第3行"), std::string::npos) << broken.output;
    EXPECT_FALSE(fs::exists(dir_ / "out"));

    test::WriteText(dir_ / "g.csv", "file,title\na.jpg,ok\n");
    const Ran unknown = RunBatch("--job " + Q(Job("t.ini", "renameTemplate={sku}\n")) + " --catalog " +
                                 Q(dir_ / "g.csv") + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.output.find("{sku}"), std::string::npos) << unknown.output;
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// Seven pictures: p0, p3 and p6 share the sku SAME and the others get S/i, which comes out as S_i.
// Three shard runs writing into one folder must give the whole run's names, so the _2 and _3
// suffixes must be counted over the whole table and not within each shard.
TEST_F(ZamoBatchCatalogTest, SharesNameThePicturesAsOneRun) {
    std::string csv = "file,sku\n";
    for (int i = 0; i < 7; ++i) {
        Picture("p" + std::to_string(i) + ".png");
        csv += "p" + std::to_string(i) + ".png," + (i % 3 == 0 ? "SAME" : "S/" + std::to_string(i)) + "\n";
    }
    test::WriteText(dir_ / "t.csv", csv);
    const std::string job = Job("t.ini", "renameTemplate={sku}\n");
    const std::string common = "--quiet --job " + Q(job) + " --catalog " + Q(dir_ / "t.csv") + " ";
    ASSERT_EQ(RunBatch(common + "--out " + Q(dir_ / "whole") + " " + Q(dir_ / "in")).exitCode, 0);
    // Every shard writes into the same shards folder, so two shards choosing one name would show
    // up as a missing or extra file.
    for (const char* shard : {"0/3", "1/3", "2/3"}) {
        const Ran ran = RunBatch(common + "--shard " + shard + " --out " + Q(dir_ / "shards") + " " + Q(dir_ / "in"));
        ASSERT_EQ(ran.exitCode, 0) << shard << ran.output;
    }
    const std::vector<std::string> names = test::FilesIn(dir_ / "whole");
    EXPECT_EQ(names, (std::vector<std::string>{"SAME.JPG", "SAME_2.JPG", "SAME_3.JPG", "S_1.JPG", "S_2.JPG", "S_4.JPG",
                                               "S_5.JPG"}));
    EXPECT_EQ(test::FilesIn(dir_ / "shards"), names);
    for (const std::string& name : names)
        EXPECT_EQ(test::ReadText(dir_ / ("shards/" + name)), test::ReadText(dir_ / ("whole/" + name))) << name;
}

// An empty targets cell sends a picture to every target (B goes to main and thumb). A list is
// split at commas, trims spaces and ignores case, so "thumb, MAIN" picks both targets.
TEST_F(ZamoBatchCatalogTest, ALineChoosesItsTargets) {
    for (const char* name : {"a.png", "b.png", "c.png"}) Picture(name);
    const std::string job = Job("t.ini",
                                "renameTemplate={sku}\n[Target.1]\nfolder=main\nwidth=120\n"
                                "[Target.2]\nfolder=thumb\nwidth=40\n");
    test::WriteText(dir_ / "t.csv", "file,sku,targets\na.png,A,main\nb.png,B,\nc.png,C,\"thumb, MAIN\"\n");
    const Ran ran = RunBatch("--json --job " + Q(job) + " --catalog " + Q(dir_ / "t.csv") + " --out " +
                             Q(dir_ / "out") + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_EQ(test::FilesIn(dir_ / "out/main"), (std::vector<std::string>{"A.JPG", "B.JPG", "C.JPG"}));
    EXPECT_EQ(test::FilesIn(dir_ / "out/thumb"), (std::vector<std::string>{"B.JPG", "C.JPG"}));
    // The thumb target's width=40 must reach the file written for it.
    EXPECT_EQ(test::OpenWritten(dir_ / "out/thumb/C.JPG").width(), 40);
    // A picture with a single target reports that one path as its output.
    EXPECT_NE(ran.output.find("\"output\":\"" + dir_ / "out/main/A.JPG" + "\",\"status\":\"saved\""), std::string::npos)
        << "one target, one output: " << ran.output;

    // A target name the job lacks (xl) refuses the whole run with exit 2, naming the line and the
    // name, and writes nothing.
    test::WriteText(dir_ / "bad.csv", "file,sku,targets\na.png,A,main\nb.png,B,xl\n");
    const Ran bad = RunBatch("--job " + Q(job) + " --catalog " + Q(dir_ / "bad.csv") + " --out " + Q(dir_ / "out2") +
                             " " + Q(dir_ / "in"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.output.find("第3行"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("xl"), std::string::npos) << bad.output;
    EXPECT_FALSE(fs::exists(dir_ / "out2"));
}

// The table is in GB18030 with CRLF line ends. After the upload to the loopback server, the table
// written back must keep both. Each picture's reference must become an http address whose file on
// the server matches the local output byte for byte.
TEST_F(ZamoBatchCatalogTest, UploadedAddressesAreWrittenBackInTheTablesOwnEncoding) {
    test::ScratchDir ftp;
    fs::create_directories(ftp.path() / "wwwroot/pics");
    test::FtpServer server({ftp.path().string(), {{"shop", "secret"}}});
    Picture("白色T恤正面.jpg", test::kRed);
    Picture("白色T恤背面.JPG", test::kGreen);
    Picture("帆布包.png", test::kBlue);
    const std::string job = Job("t.ini", "renameTemplate={sku}_{pos}\n[Upload]\nFtpName=" + server.address() +
                                             "/\nFtpUser=shop\nFtpPSW=secret\nFtpDir=wwwroot/pics/\n");
    const Ran ran =
        RunBatch("--quiet --upload --job " + Q(job) + " --catalog " + Q(Data("taobao_gb18030.csv")) +
                 " --catalog-out " + Q(dir_ / "back.csv") + " --out " + Q(dir_ / "out") + " " + Q(dir_ / "in"));
    ASSERT_EQ(ran.exitCode, 0) << ran.output;
    // {sku}_{pos} numbers the two T-shirt pictures 1 and 2 and the bag 1; the upload also leaves
    // PicURL.htm in the output folder.
    EXPECT_EQ(test::FilesIn(dir_ / "out"),
              (std::vector<std::string>{"BAG-02_1.JPG", "PicURL.htm", "TX-001-白_1.JPG", "TX-001-白_2.JPG"}));

    Catalog back;
    // The test takes an empty result as a read without error.
    ASSERT_EQ(ReadCatalog(dir_ / "back.csv", std::nullopt, back), std::nullopt);
    EXPECT_EQ(back.encoding.encoding, TextEncoding::Gb18030);
    EXPECT_EQ(back.table.lineEnd, "\r\n");
    ASSERT_EQ(back.pictures.size(), 3u);
    const std::vector<std::string> outputs = {"TX-001-白_1.JPG", "TX-001-白_2.JPG", "BAG-02_1.JPG"};
    const std::string prefix = "http://" + server.host() + "/pics/";
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string& address = back.pictures[i].reference;
        // rfind with position 0 matches only at the start, so this is a starts-with test.
        ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
        // The address escapes the name the file has on the server.
        EXPECT_TRUE(test::ReadText(ftp / ("wwwroot/pics/" + FileNameOfAddress(address))) ==
                    test::ReadText(dir_ / ("out/" + outputs[i])))
            << address;
    }
    // The title holds a comma, so it reads back whole only if the written table kept its quoting.
    EXPECT_EQ(back.Value(back.pictures[0], "title"), "纯棉T恤 男款, 白色");
}

}  // namespace
}  // namespace zamo
