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

// webAddresses and notes are by list position; empty address = not uploaded.
std::string UploadPageText(const std::vector<std::string>& webAddresses, const std::vector<std::string>& notes,
                           UploadPageOptions options);

// Writes `text` as kUploadPageFileName in `outputFolder`, whole or not at
// all; returns the message when it could not be written.
std::optional<std::string> WriteUploadPage(const std::string& outputFolder, const std::string& text);

}  // namespace zamo
