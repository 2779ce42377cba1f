#pragma once
// The program folder (where bk/, sy/, web/ and the other read-only data lie:
// the executables' folder in a build, <prefix>/share/zamo when installed) and
// the working folders zp/, user/ and sys/.

#include <QString>

namespace zamo {

QString ProgramFolder();

// Where the working folders go: the program folder when it is writable and
// not an installation, else the per-user data folder.
QString WorkingRoot(const QString& programFolder);

// The default output folder: zp/ of the working root in a program folder,
// zp/ under the user's pictures folder for an installation.
QString DefaultOutputFolder(const QString& programFolder);

// Creates zp/, user/ and sys/ under `root` when missing; false if one cannot be made.
bool MakeWorkingFolders(const QString& root);

}  // namespace zamo
