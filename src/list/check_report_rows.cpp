/*
 * Folds per-file check results into one report row per picture and gives each verdict its cell
 * mark. Rows are keyed by source picture, falling back to the checked path, so files written for
 * several targets merge into one row. Each profile cell and the row's worst verdict keep the
 * highest verdict seen, by the enum's order.
 */
#include "list/check_report_rows.h"

#include <algorithm>
#include <map>

namespace zamo {

std::vector<CheckReportRow> CheckReportRows(const std::vector<PictureCheck>& checks,
                                            const std::vector<std::string>& profiles) {
    std::vector<CheckReportRow> rows;
    std::map<std::string, std::size_t> rowOf;
    for (const PictureCheck& check : checks) {
        const std::string& picture = check.source.empty() ? check.path : check.source;
        // emplace adds an entry only the first time a picture is seen, so rows keep
        // first-appearance order.
        auto [at, added] = rowOf.emplace(picture, rows.size());
        if (added) rows.push_back({picture, std::vector<std::optional<Verdict>>(profiles.size()), {}, Verdict::Pass});
        CheckReportRow& row = rows[at->second];
        for (const ProfileVerdict& p : check.profiles) {
            const auto column = std::find(profiles.begin(), profiles.end(), p.profile);
            // A verdict for a profile not among the columns is skipped entirely, problems
            // included.
            if (column == profiles.end()) continue;
            std::optional<Verdict>& mark = row.marks[std::size_t(column - profiles.begin())];
            // An unset cell starts at Pass before taking the higher verdict.
            mark = std::max(mark.value_or(Verdict::Pass), p.verdict);
            row.worst = std::max(row.worst, p.verdict);
            // Problems from every file of the picture accumulate under their profile's title;
            // repeats across files are kept.
            for (const CheckResult& c : p.checks)
                if (c.verdict != Verdict::Pass) row.problems.push_back(p.title + ": " + c.message);
        }
    }
    return rows;
}

const char* VerdictMark(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass:
            return "✓";
        case Verdict::Warn:
            return "!";
        case Verdict::Fail:
            return "✗";
    }
    return "";
}

}  // namespace zamo
