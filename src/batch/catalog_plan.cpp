#include "batch/catalog_plan.h"

namespace zamo {
namespace {

bool TextFromTable(const JobSettings& job) { return job.textWatermark && HasPlaceholders(job.watermarkText); }

}  // namespace

CatalogPlan PlanCatalog(const Catalog& catalog, const std::vector<std::string>& list,
                        const std::vector<OutputJob>& outputs, const std::string& nameTemplate) {
    const CatalogMatch match = MatchCatalog(catalog, list);
    CatalogPlan plan;
    plan.problems = match.problems;
    plan.products.resize(list.size());
    plan.matched.resize(list.size());
    CatalogNames names;
    if (!nameTemplate.empty()) names = CatalogOutputNames(catalog, match, list, nameTemplate);
    plan.notes = std::move(names.notes);
    for (std::size_t position = 0; position < list.size(); ++position) {
        const int entry = match.pictureOf[position];
        plan.matched[position] = entry >= 0;
        if (entry < 0) continue;
        PictureProduct& product = plan.products[position];
        if (!names.names.empty()) product.name = names.names[position];
        for (const OutputJob& output : outputs) {
            product.texts.emplace_back();
            if (TextFromTable(output.job))
                product.texts.back() =
                    ExpandTemplate(catalog, catalog.pictures[std::size_t(entry)], output.job.watermarkText);
        }
    }
    return plan;
}

std::optional<std::string> CatalogJobError(const Catalog& catalog, const JobSettings& job) {
    if (auto error = TemplateError(catalog, job.renameTemplate)) return "renameTemplate: " + *error;
    for (const OutputJob& output : OutputJobs(job))
        if (TextFromTable(output.job))
            if (auto error = TemplateError(catalog, output.job.watermarkText)) return "watermarkText: " + *error;
    return std::nullopt;
}

}  // namespace zamo
