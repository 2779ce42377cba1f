#pragma once
// The page of a run's uploaded pictures: each picture and its web address,
// ready to copy into a web site's editor, with the note of its list position.

#include <optional>
#include <string>
#include <vector>

namespace zamo {

inline constexpr const char* kUploadPageFileName = "PicURL.htm";

struct UploadPageOptions {
    bool showPictures = true;
    bool showAddresses = true;
};

// One uploaded file on the page.
struct PageEntry {
    std::string webAddress;
    std::string label;  // the output target's folder; empty for a job without targets
    int position = 0;   // the picture's position in the list, which picks its note
};

// The page of `entries` in their order; notes are by list position.
std::string UploadPageText(const std::vector<PageEntry>& entries, const std::vector<std::string>& notes,
                           UploadPageOptions options);

}  // namespace zamo
