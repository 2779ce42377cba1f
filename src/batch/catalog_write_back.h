#pragma once
// The product table written back with the addresses its pictures were
// uploaded to, ready for the shop to import: Shopify's Image Src, the
// 数据包's picture entries, or a generic table's "url" column (added when it
// has none). Everything else stays as it was read: the other fields, their
// quotes, the encoding, the byte-order mark and the line ends.

#include <optional>
#include <string>
#include <vector>

#include "batch/catalog.h"

namespace zamo {

// The address of each of the table's pictures (Catalog::pictures) from the
// addresses of the list's positions; empty where none was uploaded.
std::vector<std::string> CatalogAddresses(const Catalog& catalog, const std::vector<std::string>& list,
                                          const std::vector<std::string>& addressByPosition);

// The table's bytes with each picture's address in place of its picture;
// pictures with an empty address keep theirs. Returns the message when an
// address has no form in the table's encoding.
std::optional<std::string> CatalogWithAddresses(const Catalog& catalog, const std::vector<std::string>& addresses,
                                                std::string& bytes);

// Why `path` cannot take the written table: it is the table itself, which is never changed.
std::optional<std::string> CatalogOutPathError(const Catalog& catalog, const std::string& path);

// Writes that table as `path`, whole or not at all. Returns the message when
// it could not be written, or when `path` is the table itself, which is
// never changed.
std::optional<std::string> WriteCatalogBack(const Catalog& catalog, const std::vector<std::string>& addresses,
                                            const std::string& path);

}  // namespace zamo
