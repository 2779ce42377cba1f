/*
 * Command-line arguments take the same path as dropped ones, and the usage text lists the accepted
 * picture endings and options.
 */
#include "shell/command_line.h"

#include "list/drop_files.h"

namespace zamo {

QStringList CommandLinePictures(const QStringList& arguments) { return DroppedPictures(arguments); }

QString CommandLineUsage() {
    return QStringLiteral(
        "用法: zamo [图片或文件夹]...\n"
        "  打开Zamo图片批处理窗口,并把给出的图片加入图片列表。\n"
        "  图片       以jpg、bmp、gif、png或tiff结尾的文件\n"
        "  文件夹     加入其中的全部图片(不含子文件夹),与拖入文件夹相同\n"
        "  --version  显示版本号\n"
        "  --help     显示本说明\n");
}

}  // namespace zamo
