#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zamo {

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString WorkingRoot(const QString& programFolder) {
    const QFileInfo info(programFolder);
    if (info.isDir() && info.isWritable()) return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool MakeWorkingFolders(const QString& root) {
    bool ok = true;
    for (const char* name : {"zp", "user", "sys"}) ok &= QDir(root).mkpath(QString::fromLatin1(name));
    return ok;
}

}  // namespace zamo
