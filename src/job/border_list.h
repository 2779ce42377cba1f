#pragma once
// The entries of the border list: "无边框", one per frame picture in bk/, and
// "下载更多边框...".

#include <QStringList>

namespace zamo {

inline const QString kNoBorderEntry = QStringLiteral("无边框");
inline const QString kMoreBordersEntry = QStringLiteral("下载更多边框...");

// Frame names (file names without ".png", any case) in directory order.
QStringList BorderNames(const QString& borderFolder);

QStringList BorderListEntries(const QString& borderFolder);

}  // namespace zamo
