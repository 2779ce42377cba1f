#pragma once
// What the window program needs at start besides itself: the decoders for the
// picture formats it lists and a font that can show Chinese.

#include <QStringList>

namespace zamo {

// Names of the missing parts; empty when everything is there.
QStringList MissingComponents();

}  // namespace zamo
