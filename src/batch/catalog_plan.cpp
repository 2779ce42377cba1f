/*
 * Turns a product table and a run's list into a per-position plan. The plan holds whether each
 * picture matched, its output name, which outputs it goes to, and each output's watermark text.
 * PlanCatalog runs MatchCatalog and CatalogOutputNames, then fills only the matched positions.
 * CatalogJobError checks the job's templates and the targets column against the same table and
 * returns the first message.
 */
#include "batch/catalog_plan.h"

#include <algorithm>

#include "engine/ascii_case.h"

namespace zamo {
namespace {

constexpr const char* kTargetsColumn = "targets";

// Only a text watermark whose text contains a brace takes its text from the table.
bool TextFromTable(const JobSettings& job) { return job.textWatermark && HasPlaceholders(job.watermarkText); }

// The folders a targets field names, trimmed, without empty ones.
std::vector<std::string> TargetNames(const std::string& field) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The `<=` lets the piece after the last separator be read too. "a; b,,c" gives a, b and c,
    // and an empty field gives none.
    while (start <= field.size()) {
        const std::size_t end = std::min(field.find_first_of(";,|", start), field.size());
        const std::string name = field.substr(start, end - start);
        const std::size_t first = name.find_first_not_of(" \t");
        // Pieces that are blank after trimming spaces and tabs are dropped.
        if (first != std::string::npos) names.push_back(name.substr(first, name.find_last_not_of(" \t") - first + 1));
        start = end + 1;
    }
    return names;
}

// The output a folder names, compared without regard to ASCII case; -1 for none.
int OutputNamed(const std::vector<OutputJob>& outputs, const std::string& folder) {
    for (std::size_t o = 0; o < outputs.size(); ++o)
        if (!outputs[o].label.empty() && ToLowerAscii(outputs[o].label) == ToLowerAscii(folder)) return int(o);
    return -1;
}

// Which outputs a picture's line chooses; empty: all of them.
std::vector<bool> ChosenOutputs(const Catalog& catalog, const CatalogPicture& picture,
                                const std::vector<OutputJob>& outputs) {
    std::vector<bool> chosen;
    // With no targets column every line goes to all outputs.
    if (catalog.Column(kTargetsColumn) < 0) return chosen;
    for (const std::string& name : TargetNames(catalog.Value(picture, kTargetsColumn))) {
        // The vector is sized on the first name, so a blank field keeps it empty (all outputs).
        // Names that match no output leave it all false.
        chosen.resize(outputs.size());
        if (const int o = OutputNamed(outputs, name); o >= 0) chosen[std::size_t(o)] = true;
    }
    return chosen;
}

}  // namespace

CatalogPlan PlanCatalog(const Catalog& catalog, const std::vector<std::string>& list,
                        const std::vector<OutputJob>& outputs, const std::string& nameTemplate) {
    const CatalogMatch match = MatchCatalog(catalog, list);
    CatalogPlan plan;
    plan.problems = match.problems;
    plan.products.resize(list.size());
    plan.matched.resize(list.size());
    CatalogNames names;
    // With no template `names` stays empty, and matched products keep their default name.
    if (!nameTemplate.empty()) names = CatalogOutputNames(catalog, match, list, nameTemplate);
    plan.notes = std::move(names.notes);
    for (std::size_t position = 0; position < list.size(); ++position) {
        const int entry = match.pictureOf[position];
        plan.matched[position] = entry >= 0;
        // Unmatched positions keep a default product and matched false.
        if (entry < 0) continue;
        PictureProduct& product = plan.products[position];
        if (!names.names.empty()) product.name = names.names[position];
        product.outputs = ChosenOutputs(catalog, catalog.pictures[std::size_t(entry)], outputs);
        for (const OutputJob& output : outputs) {
            // One text per output, in output order; it stays empty unless the output takes its
            // text from the table.
            product.texts.emplace_back();
            if (TextFromTable(output.job))
                product.texts.back() =
                    ExpandTemplate(catalog, catalog.pictures[std::size_t(entry)], output.job.watermarkText);
        }
    }
    return plan;
}

std::optional<std::string> CatalogJobError(const Catalog& catalog, const JobSettings& job) {
    // Checks run in order: the rename template, then each table-driven watermark text, then every
    // line's targets. The first failure is returned.
    if (auto error = TemplateError(catalog, job.renameTemplate)) return "renameTemplate: " + *error;
    const std::vector<OutputJob> outputs = OutputJobs(job);
    for (const OutputJob& output : outputs)
        if (TextFromTable(output.job))
            if (auto error = TemplateError(catalog, output.job.watermarkText)) return "watermarkText: " + *error;
    if (catalog.Column(kTargetsColumn) < 0) return std::nullopt;
    for (const CatalogPicture& picture : catalog.pictures)
        for (const std::string& name : TargetNames(catalog.Value(picture, kTargetsColumn)))
            if (OutputNamed(outputs, name) < 0)
                return "第" + std::to_string(catalog.LineOf(picture)) + "行: targets 列中的 " + name +
                       " 不是任务的输出规格的文件夹";
    return std::nullopt;
}

}  // namespace zamo
