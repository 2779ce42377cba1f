#pragma once
// Progress of zamo-batch on standard error: a bar on a terminal, one line per
// picture otherwise.

#include <cstdio>
#include <string>

#include "batch/run_plan.h"

namespace zamo {

class BatchProgressPrinter {
public:
    BatchProgressPrinter(std::FILE* out, bool terminal, bool quiet);
    void Report(const RunProgress& progress);
    // An error-log line (ending in CR LF) as one line; shown even when quiet.
    void ErrorLine(const std::string& line);
    void Finish();

private:
    std::FILE* out_;
    bool terminal_;
    bool quiet_;
    bool barShown_ = false;
};

}  // namespace zamo
