/*
 * Finds the program folder by passing Qt's application folder through DataFolderOf. Chooses where
 * the working folders and the output go: inside the program folder when WritesInProgramFolder
 * allows it, else Qt's standard per-user locations.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/data_folder.h"

namespace zamo {

namespace {

bool WritesInProgramFolder(const QString& programFolder) {
    const QFileInfo info(programFolder);
    // An installed share/zamo is refused even when it is writable.
    return info.isDir() && info.isWritable() && !IsInstalledDataFolder(programFolder.toStdString());
}

}  // namespace

QString ProgramFolder() {
    const auto folder = DataFolderOf(QCoreApplication::applicationDirPath().toStdString());
    return QString::fromStdString(folder.string());
}

QString WorkingRoot(const QString& programFolder) {
    if (WritesInProgramFolder(programFolder)) return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString DefaultOutputFolder(const QString& programFolder) {
    if (WritesInProgramFolder(programFolder)) return QDir(programFolder).filePath(QStringLiteral("zp"));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).filePath(QStringLiteral("zp"));
}

bool MakeWorkingFolders(const QString& root) {
    bool ok = true;
    // The &= lets the loop try every folder even after one fails; any failure makes the result
    // false.
    for (const char* name : {"zp", "user", "sys"}) ok &= QDir(root).mkpath(QString::fromLatin1(name));
    return ok;
}

}  // namespace zamo
