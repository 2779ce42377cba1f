#pragma once
// What a product table makes of a run's list: which pictures it makes, under
// which names and with which texts, and what it reports about the table.

#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "batch/catalog_template.h"
#include "batch/output_targets.h"

namespace zamo {

struct CatalogPlan {
    std::vector<PictureProduct> products;  // per list position
    std::vector<bool> matched;             // per list position: the picture has its line
    std::vector<CatalogProblem> problems;
    std::vector<std::string> notes;  // names numbered apart, each ending in CR LF
};

// The job's renameTemplate names the pictures when it is set; the text
// watermark of each output whose text has placeholders gets each picture's
// own text. Outputs whose texts have none keep the job's settings untouched.
// A line's "targets" column (folders of the job's targets, separated by ";",
// "," or "|") makes its picture into those targets only; empty: into all.
CatalogPlan PlanCatalog(const Catalog& catalog, const std::vector<std::string>& list,
                        const std::vector<OutputJob>& outputs, const std::string& nameTemplate);

// The message for a template of the job that the table cannot fill (the
// renameTemplate, or a text watermark's text with placeholders), or for a
// line whose targets column names a folder that is none of the job's targets.
std::optional<std::string> CatalogJobError(const Catalog& catalog, const JobSettings& job);

}  // namespace zamo
