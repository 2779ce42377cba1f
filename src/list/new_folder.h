#pragma once
// The name the chooser's "新建" button gives a new folder.

#include <QString>

#include <functional>

namespace zamo {

// The first of base/新建文件夹, base/新建文件夹( 2), base/新建文件夹( 3) ...
// for which `exists` is false. No separator is added after a base that already
// ends in one (the root "/"). The counter is 16-bit: when it reaches 32767 the
// search ends and the result is empty.
QString NewFolderName(const QString& base, const std::function<bool(const QString&)>& exists);

// NewFolderName with "neither a file nor a folder of that name exists".
QString NewFolderPath(const QString& base);

}  // namespace zamo
