#include "engine/engine_runtime.h"

#include <malloc.h>
#include <vips/vips8>
// After vips8: it needs the types that one brings.
#include <vips/vector.h>

#include <algorithm>
#include <mutex>

namespace zamo {

namespace {

// Big blocks (a progressive JPEG's coefficient planes, decoded rows) go back
// to the system when freed. By default glibc raises this threshold after the
// first big block is freed, and the next pictures' planes then come from the
// workers' arenas, which fragment and keep their memory: a run's peak grows
// picture by picture to twice what two pictures at once need.
constexpr int kMmapThreshold = 1 << 20;

}  // namespace

bool StartEngine(const char* argv0, int threadsPerPicture) {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [argv0] {
        mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
        if (VIPS_INIT(argv0 ? argv0 : "zamo") != 0) return;
        // Every loader off, then back on only the ones we trust with any file.
        vips_operation_block_set("VipsForeignLoad", TRUE);
        for (const char* name : {"VipsForeignLoadJpeg", "VipsForeignLoadPng", "VipsForeignLoadNsgif",
                                 "VipsForeignLoadTiff", "VipsForeignLoadWebp"}) {
            vips_operation_block_set(name, FALSE);
        }
        vips_block_untrusted_set(TRUE);
        // Pictures are processed once each: caching operations only holds memory
        // and open files.
        vips_cache_set_max(0);
        // The vector path compiles each operation's inner loop with liborc, and
        // the liborc this library is built against (0.4.33) frees compiled code
        // without its lock: two pictures finishing at once corrupt the heap.
        // The plain C loops are slower on resizing and blurring but safe.
        vips_vector_set_enabled(FALSE);
        started = true;
    });
    if (started && threadsPerPicture > 0) SetThreadsPerPicture(threadsPerPicture);
    return started;
}

void SetThreadsPerPicture(int threads) { vips_concurrency_set(std::max(0, threads)); }

std::vector<std::string> MissingDecoders() {
    std::vector<std::string> missing;
    for (const char* loader : {"jpegload", "pngload", "gifload", "tiffload"}) {
        if (!vips_type_find("VipsOperation", loader)) missing.emplace_back(loader);
    }
    return missing;
}

}  // namespace zamo
