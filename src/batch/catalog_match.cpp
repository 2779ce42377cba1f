/*
 * Pairs the catalog's picture entries with the run's list of picture paths. DistinctPictures folds
 * repeated list entries into one picture that keeps all its positions and a normalized path. For
 * one entry's reference, Matching tries three stages: path suffix, then file name, then file name
 * without extension. A later stage runs only when the earlier ones found nothing. MatchCatalog
 * gives an entry to a picture only when the entry found exactly one picture and that picture was
 * found by exactly one entry. It reports every other case as a problem, then sorts the problems.
 * The two text functions turn a problem into its subject and its error-log line.
 */
#include "batch/catalog_match.h"

#include <algorithm>
#include <map>

#include "engine/ascii_case.h"

namespace zamo {
namespace {

std::string Slashed(std::string path) {
    // Backslashes become slashes before lower-casing, so "Img\A.JPG" and "img/a.jpg" compare
    // equal.
    std::replace(path.begin(), path.end(), '\\', '/');
    return ToLowerAscii(path);
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Stem(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    // A leading dot is not treated as an extension, so ".png" stays ".png", while "a.b.jpg"
    // becomes "a.b".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The list's distinct paths, each with its positions.
struct Pictures {
    std::vector<std::string> paths;  // lower-case, "/" separated
    std::vector<std::vector<int>> positions;
};

Pictures DistinctPictures(const std::vector<std::string>& list) {
    Pictures p;
    std::map<std::string, std::size_t> index;
    for (int position = 0; position < int(list.size()); ++position) {
        // The key is the path as listed, so two entries that differ only in case or slash
        // direction stay separate pictures, even though their normalized paths are equal.
        const auto [it, fresh] = index.emplace(list[std::size_t(position)], p.paths.size());
        if (fresh) {
            p.paths.push_back(Slashed(list[std::size_t(position)]));
            p.positions.emplace_back();
        }
        p.positions[it->second].push_back(position);
    }
    return p;
}

std::vector<std::size_t> Matching(const Pictures& pictures, const std::string& reference) {
    std::vector<std::size_t> found;
    const std::string ref = Slashed(reference);
    // Each stage appends to `found` and reports whether anything fits. `found` is still empty when
    // a stage starts, because the previous stage returned as soon as it found something.
    const auto collect = [&](auto fits) {
        for (std::size_t i = 0; i < pictures.paths.size(); ++i)
            if (fits(pictures.paths[i])) found.push_back(i);
        return !found.empty();
    };
    if (ref.find('/') != std::string::npos) {
        const auto endsIn = [&](const std::string& path) {
            // The match must start at a slash boundary: ref "a/b.jpg" fits "x/a/b.jpg" but not
            // "xa/b.jpg". A ref that starts with "/" accepts any suffix.
            return path == ref ||
                   (path.size() > ref.size() && path.compare(path.size() - ref.size(), ref.size(), ref) == 0 &&
                    (ref.front() == '/' || path[path.size() - ref.size() - 1] == '/'));
        };
        if (collect(endsIn)) return found;
    }
    const std::string name = FileName(ref);
    if (collect([&](const std::string& path) { return FileName(path) == name; })) return found;
    // Any extension: only when it leaves no doubt.
    collect([&](const std::string& path) { return Stem(FileName(path)) == Stem(name); });
    return found;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

CatalogMatch MatchCatalog(const Catalog& catalog, const std::vector<std::string>& list) {
    CatalogMatch match;
    // Positions no entry claims keep -1.
    match.pictureOf.assign(list.size(), -1);
    const Pictures pictures = DistinctPictures(list);
    std::vector<std::vector<int>> entriesOf(pictures.paths.size());
    std::vector<bool> named(pictures.paths.size());  // already named by a line with several pictures
    for (int e = 0; e < int(catalog.pictures.size()); ++e) {
        const CatalogPicture& entry = catalog.pictures[std::size_t(e)];
        const std::vector<std::size_t> found = Matching(pictures, entry.reference);
        const int line = catalog.LineOf(entry);
        if (found.empty()) {
            match.problems.push_back(
                {-1, line, "找不到图片 " + entry.reference, CatalogProblemKind::LineWithoutPicture});
        } else if (found.size() > 1) {
            std::vector<std::string> names;
            for (std::size_t i : found) {
                names.push_back(list[std::size_t(pictures.positions[i].front())]);
                named[i] = true;
            }
            match.problems.push_back({-1, line, "图片 " + entry.reference + " 对应多张图片: " + Joined(names),
                                      CatalogProblemKind::LineWithSeveralPictures});
        } else {
            // A single match is only recorded here; whether the picture keeps it depends on how
            // many entries chose that picture.
            entriesOf[found.front()].push_back(e);
        }
    }
    for (std::size_t i = 0; i < pictures.paths.size(); ++i) {
        const int first = pictures.positions[i].front();
        // Exactly one entry: every position where this picture is listed gets that entry.
        if (entriesOf[i].size() == 1) {
            for (int position : pictures.positions[i]) match.pictureOf[std::size_t(position)] = entriesOf[i].front();
            continue;
        }
        // A picture that only ambiguous lines named is already covered by their problems.
        if (entriesOf[i].empty() && named[i]) continue;
        std::string lines;
        for (int e : entriesOf[i])
            lines += (lines.empty() ? "" : ", ") + std::to_string(catalog.LineOf(catalog.pictures[std::size_t(e)]));
        if (entriesOf[i].empty())
            match.problems.push_back({first, 0, "商品表中没有这张图片", CatalogProblemKind::PictureWithoutLine});
        else
            match.problems.push_back({first, 0, "商品表中有多行对应这张图片 (第" + lines + "行)",
                                      CatalogProblemKind::PictureWithSeveralLines});
    }
    // List order, and the table's lines in their order after the pictures.
    std::stable_sort(match.problems.begin(), match.problems.end(), [](const auto& a, const auto& b) {
        const auto key = [](const CatalogProblem& p) {
            // List pictures (position >= 0) come first, ordered by position, and table lines
            // follow, ordered by line. The stable sort keeps the order of problems whose keys are
            // equal.
            return p.position < 0 ? std::make_pair(1, p.line) : std::make_pair(0, p.position);
        };
        return key(a) < key(b);
    });
    return match;
}

std::string CatalogProblemSubject(const Catalog& catalog, const std::vector<std::string>& list,
                                  const CatalogProblem& problem) {
    // Problems about a picture name its path as listed; the others name the table's path and the
    // line.
    if (problem.position >= 0) return list[std::size_t(problem.position)];
    return "商品表" + catalog.path + "第" + std::to_string(problem.line) + "行";
}

std::string CatalogProblemLine(const Catalog& catalog, const std::vector<std::string>& list,
                               const CatalogProblem& problem) {
    // The subject and message are joined with a colon, and the line ends in a full stop and CR LF.
    return CatalogProblemSubject(catalog, list, problem) + ":" + problem.message + "。\r\n";
}

}  // namespace zamo
