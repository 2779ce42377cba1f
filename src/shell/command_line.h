#pragma once
// Pictures named on the window program's command line.

#include <QStringList>

namespace zamo {

// Each argument is one path, taken as a dropped one is: a picture as it
// stands, a folder as its pictures; in order, duplicates included.
QStringList CommandLinePictures(const QStringList& arguments);

// What "zamo --help" prints: the arguments the program takes.
QString CommandLineUsage();

}  // namespace zamo
