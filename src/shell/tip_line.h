#pragma once
// The one-line tip line at the bottom of the main window.

#include <QString>

namespace zamo {

// What the tip line shows for `text`: texts longer than 120 characters are cut
// to their first 230 characters followed by "...".
QString TipText(const QString& text);

}  // namespace zamo
