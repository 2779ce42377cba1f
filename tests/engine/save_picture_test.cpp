/*
 * Exercises the two picture writers, SaveWithEncoder and SaveBMP. Their output is read back
 * through vips, through ImageMagick's identify and through the engine's own loader, so colours,
 * sizes, headers, JPEG settings and the absence of metadata are all checked independently. Failure
 * cases cover a missing folder and a full disk, where the earlier file must survive and no
 * temporary may be left. The last test forks writers that hang inside WriteAtomically, then checks
 * that RemoveDeadTemporaries deletes only the temporaries whose writer has died.
 */
#include "engine/save_picture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/atomic_file.h"
#include "full_disk.h"
#include "engine/picture_loader.h"
#include "test_pictures.h"

namespace zamo {
namespace {
using test::kBlue;
using test::kGreen;
using test::kRed;

// What ImageMagick's decoder says about a file (`identify -format`).
std::string Identify(const std::string& format, const std::string& path) {
    // stderr is discarded, so a file identify cannot read yields an empty string rather than an
    // error text.
    const std::string command = "identify -format '" + format + "' '" + path + "' 2>/dev/null";
    // pclose is the deleter, so the pipe is closed on return. If popen fails the pointer is null,
    // the read loop never runs, and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    char buf[256];
    while (pipe && fgets(buf, sizeof buf, pipe.get())) out += buf;
    return out;
}

class SavePictureTest : public ::testing::Test {
protected:
    // Three 30-column bands of red, green and blue. The regions checked later sit inside the first
    // and last band.
    vips::VImage Picture() const {
        return test::ColumnBands(90, 60, {30, 60, 90}, {kRed, kGreen, kBlue});
    }
    test::ScratchDir dir_;
};

TEST_F(SavePictureTest, EveryFormatReadsBackWithItsColours) {
    // The same formats are given in mixed case, so the format name must be matched regardless of
    // case. Each file keeps its own extension.
    for (const char* format : {"JPG", "PNG", "GIF", "TIFF", "png", "Tiff"}) {
        const std::string path = dir_ / (std::string("out.") + format);
        // A successful save returns an empty error, hence ASSERT_FALSE.
        ASSERT_FALSE(SaveWithEncoder(Picture(), path, format, 95)) << format;
        const auto back = vips::VImage::new_from_file(path.c_str());
        EXPECT_EQ(back.width(), 90) << format;
        EXPECT_EQ(back.height(), 60) << format;
        // The regions stay 2 pixels clear of the band edges and allow a deviation of 24, so JPEG
        // blurring and palette rounding do not fail the check.
        EXPECT_TRUE(test::RegionIs(back, 2, 2, 26, 56, kRed, 24)) << format;
        EXPECT_TRUE(test::RegionIs(back, 62, 2, 26, 56, kBlue, 24)) << format;
    }
    // Six files for six saves: every temporary was renamed into place or removed.
    EXPECT_EQ(test::FilesIn(dir_.path().string()).size(), 6u) << "no temporary files left";
}

TEST_F(SavePictureTest, JpegQualityAndSubsamplingArePassedThrough) {
    for (int quality : {0, 50, 80, 100}) {
        const std::string path = dir_ / ("q" + std::to_string(quality) + ".jpg");
        ASSERT_FALSE(SaveWithEncoder(Picture(), path, "JPG", quality));
        const int expected = quality == 0 ? 1 : quality;  // libjpeg's lowest quality is 1
        // %Q is the quality identify reads from the JPEG tables.
        EXPECT_EQ(Identify("%Q", path), std::to_string(expected));
        EXPECT_EQ(Identify("%[jpeg:sampling-factor]", path), "2x2,1x1,1x1") << "4:2:0 at quality " << quality;
    }
}

TEST_F(SavePictureTest, TiffIsUncompressed24Bit) {
    const std::string path = dir_ / "out.TIFF";
    ASSERT_FALSE(SaveWithEncoder(Picture(), path, "TIFF", 80));
    // identify must report no compression, sRGB channels and 8 bits per sample.
    EXPECT_EQ(Identify("%C %[channels] %z", path), "None srgb 8");
}

TEST_F(SavePictureTest, BmpIsUncompressedBottomUp24Bit) {
    const std::string path = dir_ / "out.bmp";
    ASSERT_FALSE(SaveBMP(Picture(), path));
    const std::string bytes = test::ReadText(path);
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The fields read below all
    // lie inside them.
    ASSERT_GE(bytes.size(), 54u);
    // Each byte is cast to unsigned char so none sign-extends. The top byte is widened before the
    // 24-bit shift so it cannot overflow int.
    auto le32 = [&](int at) { return std::uint32_t((unsigned char)bytes[at]) | (unsigned char)bytes[at + 1] << 8 |
                                     (unsigned char)bytes[at + 2] << 16 | std::uint32_t((unsigned char)bytes[at + 3]) << 24; };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(le32(18), 90u);
    EXPECT_EQ(std::int32_t(le32(22)), 60) << "positive height: rows stored bottom-up";
    EXPECT_EQ((unsigned char)bytes[28], 24);
    EXPECT_EQ(le32(30), 0u) << "no compression";
    // 90 pixels x 3 bytes = 270 bytes, padded to a multiple of 4 gives 272. So 60 rows x 272 + 54
    // = 16374 bytes.
    EXPECT_EQ(bytes.size(), 54u + 60u * 272u) << "rows of 270 bytes padded to 272";
    EXPECT_EQ(Identify("%w %h %[channels]", path), "90 60 srgb");
    // Pixel (5, 5) lies in the red band and (85, 55) in the blue one. Reading both correctly shows
    // the bottom-up rows were decoded in the right order.
    EXPECT_EQ(Identify("%[pixel:p{5,5}] %[pixel:p{85,55}]", path), "srgb(255,0,0) srgb(0,0,255)");
}

// Grey pictures, with or without alpha, are written as three equal bands by
// every writer; the bitmap writer once read three bytes a pixel from them.
TEST_F(SavePictureTest, GreyPicturesAreSavedAsRgb) {
    // extract_band(0) leaves a one-band grey picture. The next line adds a constant alpha, giving
    // two bands.
    const vips::VImage grey = test::Solid(40, 30, {90, 90, 90}).extract_band(0).copy_memory();
    const vips::VImage greyAlpha = grey.bandjoin_const({255.0}).copy_memory();
    for (const vips::VImage& picture : {grey, greyAlpha}) {
        for (const char* format : {"BMP", "PNG", "TIFF"}) {
            // The band count goes into the name, so the plain and alpha pictures never overwrite
            // each other's files.
            const std::string path = dir_ / ("grey" + std::to_string(picture.bands()) + "." + format);
            ASSERT_FALSE(std::string(format) == "BMP" ? SaveBMP(picture, path)
                                                       : SaveWithEncoder(picture, path, format, 80))
                << format;
            // Read through the engine's loader: it decodes bitmaps itself.
            const Result<PictureHeader> header = ReadPictureHeader(path);
            ASSERT_TRUE(header) << path;
            // LoadPicture needs the header read first.
            const auto back = LoadPicture(path, header.value()).value().copy_memory();
            EXPECT_EQ(back.bands(), 3) << path;
            EXPECT_TRUE(test::RegionIs(back, 0, 0, 40, 30, {90, 90, 90}, 0)) << path;
        }
    }
}

TEST_F(SavePictureTest, OutputsCarryNoMetadata) {
    // The metadata is set on a copy, so the picture returned by Picture() is left untagged.
    auto tagged = Picture().copy();
    tagged.set("exif-ifd2-GPSLatitude", "48/1 51/1 24/1");
    tagged.set(VIPS_META_ORIENTATION, 6);
    const std::string path = dir_ / "out.jpg";
    ASSERT_FALSE(SaveWithEncoder(tagged, path, "JPG", 80));
    const auto back = vips::VImage::new_from_file(path.c_str());
    // Neither vips nor identify may find any EXIF data. The GPS field and orientation set above
    // must both be gone.
    EXPECT_EQ(back.get_typeof(VIPS_META_EXIF_NAME), 0u);
    EXPECT_EQ(Identify("%[EXIF:*]", path), "");
}

TEST_F(SavePictureTest, MissingFolderFailsAndWritesNothing) {
    const std::string path = dir_ / "no-such-folder/out.jpg";
    for (const char* format : {"JPG", "BMP"}) {
        auto error = std::string(format) == "BMP" ? SaveBMP(Picture(), path)
                                                   : SaveWithEncoder(Picture(), path, format, 80);
        // Both writers must fail, report the Save step and give the same fixed message for a
        // missing folder.
        ASSERT_TRUE(error) << format;
        EXPECT_EQ(error->step, FailedStep::Save);
        EXPECT_EQ(error->description, "输出文件夹不存在");
    }
    // Not even a temporary file may appear in the scratch folder.
    EXPECT_TRUE(test::FilesIn(dir_.path().string()).empty());
}

// Every encoder's writes, flush and close are checked: on a full disk no
// format is renamed into place half written, the earlier file stays, no
// temporary is left, and the reason is the disk's, whatever the format.
TEST(SaveOnAFullDisk, EveryFormatFailsWithTheRealReasonAndKeepsTheEarlierFile) {
    const vips::VImage small = test::ColumnBands(90, 60, {30, 60, 90}, {kRed, kGreen, kBlue});
    // Noise does not compress: every format's file outgrows the room left.
    const auto noise = vips::VImage::bandjoin({vips::VImage::gaussnoise(1500, 1500), vips::VImage::gaussnoise(1500, 1500),
                                               vips::VImage::gaussnoise(1500, 1500)})
                           .cast(VIPS_FORMAT_UCHAR)
                           .copy_memory();
    ASSERT_EQ(noise.bands(), 3);
    test::FullDisk disk(256 * 1024);
    std::vector<std::string> names;
    for (const char* format : {"JPG", "PNG", "GIF", "TIFF", "BMP"}) {
        const std::string path = disk / (std::string("out.") + format);
        auto save = [&](const vips::VImage& picture) {
            return std::string(format) == "BMP" ? SaveBMP(picture, path) : SaveWithEncoder(picture, path, format, 80);
        };
        // The small picture is saved first, so each format has an earlier file that the failed
        // save must leave byte for byte.
        ASSERT_FALSE(save(small)) << format;
        const std::string earlier = test::ReadText(path);
        const auto error = save(noise);
        ASSERT_TRUE(error) << format << " on " << disk.kind();
        // The error text must be the disk's reason for every format, not a generic encoder
        // message.
        EXPECT_EQ(error->description, disk.reason()) << format << " on " << disk.kind();
        EXPECT_EQ(test::ReadText(path), earlier) << format;
        names.push_back(std::string("out.") + format);
    }
    // Sorted to match the order in which FilesIn's list is compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(test::FilesIn(disk.folder()), names) << "no temporary left on " << disk.kind();
}

// A process killed while it writes leaves its temporary file; a later run
// removes it, but never the temporary of a process that still writes.
TEST_F(SavePictureTest, TemporariesOfKilledProcessesAreRemovedAndLiveOnesKept) {
    // Each child writes one byte here once its temporary holds data. The parent blocks on the
    // read, so it never looks at the folder too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::vector<pid_t> children;
    // Whatever fails below, no writer outlives the test.
    const std::unique_ptr<void, std::function<void(void*)>> reaper(&children, [&](void*) {
        for (pid_t pid : children) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(ready[0]);
        close(ready[1]);
    });
    auto writerThatHangs = [&](const std::string& name) {
        const pid_t pid = fork();
        // In the child, the callback never returns, so WriteAtomically never renames the
        // temporary. pause waits until the child is killed.
        if (pid == 0) {
            WriteAtomically(dir_ / name, [&](int fd) -> std::optional<EngineError> {
                (void)!::write(fd, "partial", 7);
                (void)!::write(ready[1], "x", 1);
                for (;;) pause();
            });
            // _exit skips the atexit handlers and stdio buffers inherited from the parent test
            // process.
            _exit(0);
        }
        children.push_back(pid);
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        return pid;
    };
    const pid_t killed = writerThatHangs("killed.jpg");
    const pid_t alive = writerThatHangs("alive.jpg");
    kill(killed, SIGKILL);
    waitpid(killed, nullptr, 0);
    // The killed writer is children[0]. It is removed so the guard does not signal a reaped pid.
    children.erase(children.begin());
    // The hidden file starts with a dot like the temporaries, yet it must survive every cleanup.
    test::WriteText(dir_ / ".notes.txt", "a hidden file of the user");

    const std::vector<std::string> before = test::FilesIn(dir_.path().string());
    ASSERT_EQ(before.size(), 3u);
    // Only the killed writer's temporary goes. The live writer's one stays, as its process still
    // runs.
    EXPECT_EQ(RemoveDeadTemporaries(dir_.path().string()), 1);
    std::vector<std::string> after = test::FilesIn(dir_.path().string());
    ASSERT_EQ(after.size(), 2u);
    // The surviving temporary is named after its target, ".alive.jpg." plus a suffix.
    EXPECT_EQ(after[0].rfind(".alive.jpg.", 0), 0u) << after[0];
    EXPECT_EQ(after[1], ".notes.txt");

    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
    children.clear();
    // Once its writer is dead, the second temporary is removed as well.
    EXPECT_EQ(RemoveDeadTemporaries(dir_.path().string()), 1);
    EXPECT_EQ(test::FilesIn(dir_.path().string()), std::vector<std::string>{".notes.txt"});
}

}  // namespace
}  // namespace zamo
