/*
 * Reads a picture list into a scratch vector and appends it only after the whole input has passed,
 * so a bad line leaves the caller's list unchanged. LoadPictureList picks the stream and puts
 * where the list came from in front of each message.
 */
#include "batch/picture_list_file.h"

#include <fstream>
#include <iostream>

namespace zamo {

std::optional<std::string> ReadPictureList(std::istream& in, std::vector<std::string>& list) {
    std::vector<std::string> read;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        if (line.find('\0') != std::string::npos) return "第" + std::to_string(number) + "行含有空字符(NUL)";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) read.push_back(line);
    }
    list.insert(list.end(), read.begin(), read.end());
    return std::nullopt;
}

std::optional<std::string> LoadPictureList(const std::string& path, std::vector<std::string>& list) {
    if (path == "-") {
        if (auto error = ReadPictureList(std::cin, list)) return "标准输入中的图片列表" + *error;
        // A read error ends getline the same way end of input does, so bad() is checked afterwards
        // to tell the two apart.
        if (std::cin.bad()) return std::string("无法读取标准输入中的图片列表");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "无法打开图片列表 " + path;
    if (auto error = ReadPictureList(in, list)) return "图片列表 " + path + " " + *error;
    if (in.bad()) return "无法读取图片列表 " + path;
    return std::nullopt;
}

}  // namespace zamo
