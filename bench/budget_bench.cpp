// The cost of the file-size budget: for each target of a job with a budget
// (maxKB), how many encodings the search made and how long it took, per
// picture. Prints one JSON object: {"targets":[{"folder":…,"format":…,
// "maxKB":…,"pictures":[{"encodes":…,"ms":…,"quality":…,"bytes":…},…]},…]}.
//
//   budget_bench --job JOB.ini PICTURE...

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/job_file.h"
#include "batch/json_line.h"
#include "batch/output_targets.h"
#include "engine/picture_pipeline.h"
#include "engine/engine_runtime.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "budget_bench: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zamo;
    // The arguments are "--job", the job file, then one or more pictures, so fewer than four means
    // no picture was given.
    if (argc < 4 || std::string(argv[1]) != "--job") return Fail("usage: budget_bench --job JOB.ini PICTURE...");
    if (!StartEngine(argv[0], 1)) return Fail("the image engine did not start");
    JobSettings job;
    if (auto error = LoadJobFile(argv[2], job)) return Fail(*error);
    const std::vector<OutputJob> outputs = OutputJobs(job);
    // Each entry points into the matching element of `outputs`, which is never resized afterwards,
    // so the pointers stay valid. Passing every target's settings lets each picture be decoded
    // once and the result reused for all targets in the loop below.
    std::vector<const JobSettings*> jobs;
    for (const OutputJob& o : outputs) jobs.push_back(&o.job);

    // Holds the comma-separated picture objects of target t, indexed like `outputs`; a target
    // without a budget keeps an empty string.
    std::vector<std::string> lines(outputs.size());
    for (int i = 3; i < argc; ++i) {
        const Result<DecodedSource> source = DecodeSource(jobs, argv[i]);
        if (!source) return Fail(std::string(argv[i]) + ": " + source.error().description);
        for (std::size_t t = 0; t < outputs.size(); ++t) {
            // A maxKB of 0 means the target has no budget, so it is not encoded here; the same
            // test when writing the JSON keeps the two loops in step.
            if (outputs[t].job.maxKB == 0) continue;
            const Result<Rendered> rendered = RenderFromSource(outputs[t].job, source.value());
            if (!rendered) return Fail(std::string(argv[i]) + ": " + rendered.error().description);
            // Only EncodeRendered is timed, so decoding and rendering are left out of the
            // milliseconds.
            const auto started = std::chrono::steady_clock::now();
            const Result<BudgetedEncoding> encoded = EncodeRendered(outputs[t].job, rendered.value().canvas);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            if (!encoded) return Fail(std::string(argv[i]) + ": " + encoded.error().description);
            const BudgetedEncoding& e = encoded.value();
            // A fitting encoding reports its chosen quality and byte count; one that does not fit
            // reports quality 0 and smallestBytes. Only the first object of a target has no
            // leading comma.
            lines[t] += std::string(lines[t].empty() ? "" : ",") + "{\"encodes\":" + std::to_string(e.encodes) +
                        ",\"ms\":" + std::to_string(ms) + ",\"quality\":" + std::to_string(e.fits() ? e.quality : 0) +
                        ",\"bytes\":" + std::to_string(e.fits() ? e.bytes.size() : e.smallestBytes) + "}";
        }
    }
    std::string json = "{\"targets\":[";
    bool first = true;
    for (std::size_t t = 0; t < outputs.size(); ++t) {
        if (outputs[t].job.maxKB == 0) continue;
        // Folder and format go through JsonString for escaping; each target object also carries
        // the job's jpegQuality.
        json += std::string(first ? "" : ",") + "{\"folder\":" + JsonString(outputs[t].label) +
                ",\"format\":" + JsonString(outputs[t].job.outputFormat) +
                ",\"maxKB\":" + std::to_string(outputs[t].job.maxKB) + ",\"quality\":" +
                std::to_string(outputs[t].job.jpegQuality) + ",\"pictures\":[" + lines[t] + "]}";
        first = false;
    }
    // Closes the targets array and the object, so the whole result is printed as one line.
    std::puts((json + "]}").c_str());
    return 0;
}
