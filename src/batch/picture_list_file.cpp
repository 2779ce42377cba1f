#include "batch/picture_list_file.h"

#include <fstream>
#include <iostream>

namespace zamo {

std::vector<std::string> ReadPictureList(std::istream& in) {
    std::vector<std::string> list;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) list.push_back(line);
    }
    return list;
}

std::optional<std::string> LoadPictureList(const std::string& path, std::vector<std::string>& list) {
    if (path == "-") {
        for (std::string& p : ReadPictureList(std::cin)) list.push_back(std::move(p));
        if (std::cin.bad()) return std::string("无法读取标准输入中的图片列表");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "无法打开图片列表 " + path;
    for (std::string& p : ReadPictureList(in)) list.push_back(std::move(p));
    if (in.bad()) return "无法读取图片列表 " + path;
    return std::nullopt;
}

}  // namespace zamo
