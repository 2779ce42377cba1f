#pragma once
// zamo-batch --watch: the hot folder on the command line, until SIGINT or
// SIGTERM (the pictures in progress are finished, then exit 0) or a failure.

#include "batch/run_plan.h"
#include "cli/batch_options.h"

namespace zamo {

// `run` holds the job, output folder and upload as for a normal run.
// Returns the exit code.
int RunWatch(const BatchOptions& options, RunRequest run);

}  // namespace zamo
