#pragma once
// The updater's own texts.

#include <QString>

namespace zamo {

inline QString UpdaterTitle() { return QStringLiteral("Zamo升级程序"); }
inline QString UpdateQuestionText(const QString& version) {
    return QStringLiteral("检测到新的版本") + version + QStringLiteral(",现在升级吗?");
}
inline QString UpdateInBackgroundText() {
    return QStringLiteral("视网络情况，升级可能需要一段时间。为不影响您工作，升级程序将在后台运行。");
}
inline QString UpdateDownloadedText(const QString& archivePath) {
    return QStringLiteral("升级文件已下载到:") + archivePath + QStringLiteral("。\r\n\r\n") +
           QStringLiteral("解压后覆盖相应的旧版本文件即可(需关闭正在运行的Zamo)。");
}
inline QString UpdateFailedText() { return QStringLiteral("升级文件下载失败，请稍后再试。"); }
// A retry cannot help here: what the server holds is not the signed release.
inline QString UpdateUnverifiedText() { return QStringLiteral("无法验证新版本的完整性，未安装。"); }

}  // namespace zamo
