#pragma once
// Texts made from a product table's line: output names (renameTemplate) and
// the text watermark. "{name}" is the value of the column `name` names
// (Catalog::Column), "{name:N}" the value padded with zeros to N characters,
// "{{" and "}}" a brace.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/catalog_match.h"

namespace zamo {

// Whether `text` has a placeholder at all.
bool HasPlaceholders(std::string_view text);

// The message for a brace never closed, a bad width or a name the table
// does not know.
std::optional<std::string> TemplateError(const Catalog& catalog, std::string_view text);

// `text` with its placeholders filled from the picture's line; a template
// with an error is returned as it is.
std::string ExpandTemplate(const Catalog& catalog, const CatalogPicture& picture, std::string_view text);

// `name` as a file name on any system: path separators, characters Windows
// refuses and control characters become "_", spaces and dots at its ends are
// dropped, and nothing is left empty.
std::string SafeFileName(std::string_view name);

struct CatalogNames {
    std::vector<std::string> names;  // per list position, without extension; empty: no line
    std::vector<std::string> notes;  // a line, ending in CR LF, per name numbered to keep it apart
};

// The output names of the matched pictures, in list order: each distinct
// picture whose name an earlier one took gets "_2", "_3"... (compared without
// regard to ASCII case, so the files also stay apart on Windows).
CatalogNames CatalogOutputNames(const Catalog& catalog, const CatalogMatch& match, const std::vector<std::string>& list,
                                std::string_view nameTemplate);

}  // namespace zamo
