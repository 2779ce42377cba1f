#pragma once
// The one-line tip line at the bottom of the main window.

#include <QString>

namespace zamo {

// What the tip line shows for `text`: on one line (line breaks become spaces),
// and texts longer than 120 characters cut to their first 230 characters
// followed by "...".
QString TipText(const QString& text);

}  // namespace zamo
