#include "list/new_folder.h"

#include <QFileInfo>

namespace zamo {

QString NewFolderName(const QString& base, const std::function<bool(const QString&)>& exists) {
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    for (int counter = 1; counter < 32767; ++counter) {
        const QString name = counter == 1 ? prefix + QStringLiteral("新建文件夹")
                                          : prefix + QStringLiteral("新建文件夹( %1)").arg(counter);
        if (!exists(name)) return name;
    }
    return {};
}

QString NewFolderPath(const QString& base) {
    // A dangling symbolic link also blocks the name, as creating over it fails.
    return NewFolderName(base, [](const QString& path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    });
}

}  // namespace zamo
