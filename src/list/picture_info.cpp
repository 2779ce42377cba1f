/*
 * Builds the tip line for one picture: QFileInfo checks the file and gives its size, and the
 * engine's loader reads only the header for the dimensions.
 */
#include "list/picture_info.h"

#include <QFile>
#include <QFileInfo>

#include "engine/picture_loader.h"

namespace zamo {

std::optional<QString> PictureInfoLine(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile()) return std::nullopt;

    // When the path has no "/", lastIndexOf gives -1, so the name starts at 0 and is the whole
    // path.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString line = QStringLiteral("【图片信息】文件名:") + name;
    const Result<PictureHeader> header = ReadPictureHeader(QFile::encodeName(path).toStdString());
    if (header) {
        line += QStringLiteral("  宽:") + QString::number(header.value().width) +
                QStringLiteral("  高:") + QString::number(header.value().height);
    }
    line += QStringLiteral("  大小:") + QString::number(file.size() / 1024) + QStringLiteral("K") +
            QStringLiteral("   双击文件名可全屏浏览。");
    return line;
}

}  // namespace zamo
