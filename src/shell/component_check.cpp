// The image library's headers come first: its GLib headers use a name that Qt
// defines as a macro.
#include <vips/vips.h>

#include "shell/component_check.h"

#include <QFontDatabase>
#include <QImageReader>

namespace zamo {

QStringList MissingComponents() {
    QStringList missing;
    // The engine's decoders, by their operation names.
    for (const char* loader : {"jpegload", "pngload", "gifload", "tiffload"}) {
        if (!vips_type_find("VipsOperation", loader))
            missing << QStringLiteral("图像解码组件 %1").arg(QString::fromLatin1(loader));
    }
    // The window's own thumbnails and previews.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char* format : {"jpg", "png", "gif", "bmp"}) {
        if (!formats.contains(QByteArray(format)))
            missing << QStringLiteral("Qt图像格式插件 %1").arg(QString::fromLatin1(format));
    }
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        missing << QStringLiteral("中文字体(fonts-wqy-microhei)");
    return missing;
}

}  // namespace zamo
