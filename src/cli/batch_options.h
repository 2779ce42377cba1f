#pragma once
// The command line of zamo-batch:
//   zamo-batch [--job FILE] [--out DIR] [--jobs N] [--memory MB] [--upload] [--quiet]
//              [--files-from FILE] [--shard I/N] [--skip-existing] [--check PROFILE,...] [--json]
//              [--catalog FILE [--catalog-format F] [--catalog-out FILE]] PATH...
//   zamo-batch --watch IN --done DIR --failed DIR [--settle S] [--poll S] [--job FILE] [--out DIR] ...

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/catalog.h"
#include "batch/shard.h"
#include "cli/watch_options.h"

namespace zamo {

struct BatchOptions {
    std::string jobFile;
    std::string outDir;
    int jobs = 0;  // 0: one worker per core
    std::uint64_t memoryMegabytes = 0;  // what the pictures in progress may take together; 0: the default
    bool upload = false;  // upload each saved picture and write the page of their addresses
    bool quiet = false;
    bool help = false;
    bool version = false;
    std::string filesFrom;  // a list file read after the paths; "-": standard input
    std::optional<Shard> shard;
    bool skipExisting = false;  // leave pictures whose output is newer than picture and job
    bool json = false;          // one JSON line per picture on standard output, no progress
    std::string catalog;        // the product table the pictures belong to
    std::optional<CatalogFormat> catalogFormat;  // its layout; none: told by its header
    std::string catalogOut;                      // where the table goes with the uploaded addresses
    // Marketplace profiles, comma-separated: check the pictures (or, with a
    // job, the files the run wrote) against them.
    std::string check;
    std::vector<std::string> paths;
    WatchOptions watch;  // a hot folder instead of the paths
};

// Returns the message for a bad command line.
std::optional<std::string> ParseBatchCommandLine(const std::vector<std::string>& args,
                                                 BatchOptions& options);

extern const char* const kBatchUsage;

}  // namespace zamo
