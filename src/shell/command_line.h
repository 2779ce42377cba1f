#pragma once
// Pictures named on the window program's command line.

#include <QStringList>

namespace zamo {

// Each argument is one path; those that pass the picture-name test are kept,
// in order, duplicates included.
QStringList CommandLinePictures(const QStringList& arguments);

}  // namespace zamo
