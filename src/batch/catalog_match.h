#pragma once
// Which line of a product table each picture of the list belongs to. A line
// names its picture by file name or by path: a path matches the pictures
// whose paths end in it (else, like a name, by its file name); a name matches
// the pictures of that file name, without regard to ASCII case, or, when no
// file name is the same and only one picture fits, the picture of that name
// with any extension.

#include <string>
#include <vector>

#include "batch/catalog.h"

namespace zamo {

enum class CatalogProblemKind {
    PictureWithoutLine,
    LineWithoutPicture,
    LineWithSeveralPictures,
    PictureWithSeveralLines,
};

// Something about the table the run reports as an error and goes on.
struct CatalogProblem {
    int position = -1;  // the list position it is about; -1: a line of the table
    int line = 0;       // the table's line; 0: none
    std::string message;
    CatalogProblemKind kind = CatalogProblemKind::PictureWithoutLine;
};

struct CatalogMatch {
    // For each list position: its entry in Catalog::pictures, or -1.
    std::vector<int> pictureOf;
    // Pictures with no line, lines with no picture, and lines with several
    // pictures (or pictures with several lines), which then have none.
    std::vector<CatalogProblem> problems;
};

CatalogMatch MatchCatalog(const Catalog& catalog, const std::vector<std::string>& list);

// What a problem is about: the picture's path, or the table and its line.
std::string CatalogProblemSubject(const Catalog& catalog, const std::vector<std::string>& list,
                                  const CatalogProblem& problem);
// A problem as an error-log line, ending in CR LF.
std::string CatalogProblemLine(const Catalog& catalog, const std::vector<std::string>& list,
                               const CatalogProblem& problem);

}  // namespace zamo
