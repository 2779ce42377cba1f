#include "engine/engine_runtime.h"

#include <gtest/gtest.h>
#include <vips/vips8>

#include <cstdlib>

namespace zamo {
namespace {

TEST(EngineRuntime, StartsWithoutTheLibrarysOptionalModules) {
    unsetenv("VIPSHOME");
    ASSERT_TRUE(StartEngine("engine-runtime-test", 1));
    EXPECT_EQ(std::getenv("VIPSHOME"), nullptr) << "the environment is left as it was";
    // Debian's libvips has these loaders only as modules (ImageMagick, poppler,
    // OpenSlide, libheif, libjxl).
    for (const char* loader : {"magickload", "pdfload", "openslideload", "heifload", "jxlload"})
        EXPECT_EQ(vips_type_find("VipsOperation", loader), GType(0)) << loader;
    // The loaders the engine uses are built in and still there.
    for (const char* loader : {"jpegload", "pngload", "gifload", "tiffload", "webpload"})
        EXPECT_NE(vips_type_find("VipsOperation", loader), GType(0)) << loader;
}

}  // namespace
}  // namespace zamo
