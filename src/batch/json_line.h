#pragma once
// The outcome of one picture as one line of JSON, for engines that collect
// a task's standard output.

#include <string>
#include <vector>

#include "batch/run_plan.h"

namespace zamo {

enum class PictureStatus { Saved, Failed, Skipped };

struct PictureRecord {
    int index = 0;  // position in the whole list
    std::string source;
    std::vector<std::string> outputs;  // one per output target
    PictureStatus status = PictureStatus::Saved;
    std::string error;  // empty when none
    long long ms = 0;
};

// The record of a picture the run finished: saved or failed, with its error lines.
PictureRecord FinishedPictureRecord(const RunProgress& progress);

// `text` as a JSON string with its quotes. Valid UTF-8 is kept; quotes,
// backslashes and control characters are escaped; a byte that is not part of
// valid UTF-8 becomes U+FFFD, so the line always parses.
std::string JsonString(const std::string& text);

// {"index":…,"source":…,"output":…,"status":…,"error":…,"ms":…} without a line
// end; "output" is the first output, and a job with several targets adds
// "outputs":[…] with all of them after it.
std::string PictureJsonLine(const PictureRecord& record);

// A problem of a line of the product table `catalog`:
// {"catalog":…,"line":…,"status":"failed","error":…}.
std::string CatalogJsonLine(const std::string& catalog, int line, const std::string& error);

}  // namespace zamo
