#pragma once
// The information line the tip line shows for the selected picture.

#include <QString>

#include <optional>

namespace zamo {

// "【图片信息】文件名:" name "  宽:" w "  高:" h "  大小:" kilobytes "K"
// "   双击文件名可全屏浏览。", where name is the part of `path` after its last
// "/" and kilobytes is the file's size divided by 1024, rounded down. The
// width and height come from the picture's header and are left out when the
// header cannot be read. Nothing (std::nullopt) when the file's size cannot
// be read: the file is missing or is not a regular file.
std::optional<QString> PictureInfoLine(const QString& path);

}  // namespace zamo
