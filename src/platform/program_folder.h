#pragma once
// The program folder (where the executables, bk/, sy/ and web/ lie) and the
// working folders zp/, user/ and sys/.

#include <QString>

namespace zamo {

QString ProgramFolder();

// Where the working folders go: the program folder when it is writable, else
// the per-user data folder.
QString WorkingRoot(const QString& programFolder);

// Creates zp/, user/ and sys/ under `root` when missing; false if one cannot be made.
bool MakeWorkingFolders(const QString& root);

}  // namespace zamo
