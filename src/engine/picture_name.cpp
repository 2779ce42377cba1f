#include "engine/picture_name.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/ascii_case.h"

namespace zamo {

bool IsPictureName(std::string_view name) {
    const std::string lower = ToLowerAscii(std::string(name));
    for (std::string_view ending : {"jpg", "bmp", "gif", "png", "tiff"})
        if (lower.ends_with(ending)) return true;
    return false;
}

std::vector<std::string> FolderPictureNames(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> found;  // lower-cased name, name
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path() : fs::path(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.starts_with('.') || !it->is_regular_file(typeError) || !IsPictureName(name)) continue;
        found.emplace_back(ToLowerAscii(name), std::move(name));
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& entry : found) names.push_back(std::move(entry.second));
    return names;
}

}  // namespace zamo
