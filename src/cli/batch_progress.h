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
    void Finish();

private:
    std::FILE* out_;
    bool terminal_;
    bool quiet_;
    bool barShown_ = false;
};

}  // namespace zamo
