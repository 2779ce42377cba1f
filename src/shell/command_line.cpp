#include "shell/command_line.h"

#include "engine/picture_name.h"

namespace zamo {

QStringList CommandLinePictures(const QStringList& arguments) {
    QStringList pictures;
    for (const QString& argument : arguments)
        if (IsPictureName(argument.toStdString())) pictures << argument;
    return pictures;
}

}  // namespace zamo
