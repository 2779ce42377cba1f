/*
 * Builds a readable name for each startup component that is missing: the decoders the engine
 * reports, the Qt image plugins for jpg, png, gif and bmp, and a Simplified Chinese font. The
 * names are shown to the user in the order of these checks.
 */
#include "shell/component_check.h"

#include <QFontDatabase>
#include <QImageReader>

#include "engine/engine_runtime.h"

namespace zamo {

QStringList MissingComponents() {
    QStringList missing;
    for (const std::string& loader : MissingDecoders())
        missing << QStringLiteral("图像解码组件 %1").arg(QString::fromStdString(loader));
    // The window's own thumbnails and previews.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char* format : {"jpg", "png", "gif", "bmp"}) {
        if (!formats.contains(QByteArray(format)))
            missing << QStringLiteral("Qt图像格式插件 %1").arg(QString::fromLatin1(format));
    }
    // Any installed family that covers Simplified Chinese passes; the font named in the message is
    // only what to install.
    if (QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty())
        missing << QStringLiteral("中文字体(fonts-wqy-microhei)");
    return missing;
}

}  // namespace zamo
