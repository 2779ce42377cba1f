#pragma once
// The window's pre-flight report as rows: one a picture of the list, a mark
// per profile, and the checks that did not pass. A picture checked in
// several files (one per output target) gets one row, each profile marked
// by the worst of its files.

#include <optional>
#include <string>
#include <vector>

#include "batch/preflight_check.h"

namespace zamo {

struct CheckReportRow {
    std::string picture;                        // the list's picture
    std::vector<std::optional<Verdict>> marks;  // per profile column; none: not checked against it
    std::vector<std::string> problems;          // the warned and failed checks' messages
    Verdict worst = Verdict::Pass;
};

// Rows in the order the pictures first appear in `checks`; columns in the
// order of `profiles` (profile names).
std::vector<CheckReportRow> CheckReportRows(const std::vector<PictureCheck>& checks,
                                            const std::vector<std::string>& profiles);

// The mark a report cell shows.
const char* VerdictMark(Verdict verdict);

}  // namespace zamo
