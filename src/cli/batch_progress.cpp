/*
 * Reports each finished picture, either as one line or, on a terminal, by redrawing a single
 * progress bar with a carriage return. Before each error line it ends the bar's line, so errors
 * stay readable. barShown_ records that the cursor sits after an unfinished bar, and ErrorLine and
 * Finish use it to add the missing newline.
 */
#include "cli/batch_progress.h"

#include <string_view>

#include "batch/printable_text.h"

namespace zamo {

BatchProgressPrinter::BatchProgressPrinter(std::FILE* out, bool terminal, bool quiet)
    : out_(out), terminal_(terminal), quiet_(quiet) {}

void BatchProgressPrinter::Report(const RunProgress& p) {
    const std::string source = PrintableText(p.picture->source);
    // Error lines always go out, progress only when asked for.
    for (const std::string& line : p.outcome->errorLines) ErrorLine(line);
    if (quiet_) return;
    if (terminal_) {
        constexpr int kWidth = 30;
        // With 7 of 20 done the bar holds 7 * 30 / 20 = 10 marks; a total of 0 shows it full
        // instead of dividing by zero.
        const int filled = p.total ? p.done * kWidth / p.total : kWidth;
        std::fprintf(out_, "\r[%s%s] %d/%d", std::string(filled, '#').c_str(),
                     std::string(kWidth - filled, ' ').c_str(), p.done, p.total);
        // The bar line is left without a newline so that the next report overwrites it.
        barShown_ = true;
    } else if (p.outcome->Saved()) {
        std::string outputs;
        for (const OutputOutcome& o : p.outcome->outputs)
            outputs += (outputs.empty() ? "" : ", ") + PrintableText(o.outputPath);
        std::fprintf(out_, "[%d/%d] %s -> %s\n", p.done, p.total, source.c_str(), outputs.c_str());
    } else {
        std::fprintf(out_, "[%d/%d] %s 失败\n", p.done, p.total, source.c_str());
    }
    std::fflush(out_);
}

void BatchProgressPrinter::ErrorLine(const std::string& line) {
    if (barShown_) std::fputc('\n', out_);
    barShown_ = false;
    // The two cut characters are replaced by a plain newline, so the error line matches the rest
    // of the output.
    std::fputs(PrintableText(std::string_view(line).substr(0, line.size() - 2)).c_str(), out_);  // without CR LF
    std::fputc('\n', out_);
    std::fflush(out_);
}

void BatchProgressPrinter::Finish() {
    if (barShown_) std::fputc('\n', out_);
    barShown_ = false;
}

}  // namespace zamo
