#pragma once
// Process-wide start of the image library: which decoders may run on files
// from strangers, and how many threads one picture may use.

#include <cstdint>
#include <string>
#include <vector>

namespace zamo {

// The largest picture the engine decodes or makes: 16383 x 16383 pixels.
// Anything larger is refused from its header, before any pixel is decoded.
inline constexpr std::uint64_t kMaxPixels = 16383ull * 16383ull;

// Starts the library once per process (later calls only change the thread
// count). Only the JPEG, PNG, GIF, TIFF and WebP decoders stay enabled; BMP has
// a decoder of our own. The library's compiled vector loops stay off: they
// crash when several pictures are made at once. Returns false when the library cannot start.
bool StartEngine(const char* argv0, int threadsPerPicture);

// Threads one picture may use from now on; 0 restores the library's default
// (one per core). A run of N workers on C cores gives each C / N.
void SetThreadsPerPicture(int threads);

// The library's decoders the engine relies on that this installation lacks,
// by their operation names (e.g. "jpegload"); empty when all are there.
std::vector<std::string> MissingDecoders();

}  // namespace zamo
