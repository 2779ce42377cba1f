#include "tip_line.h"

namespace zamo {

QString TipText(const QString& text) {
    if (text.size() <= 120) return text;
    return text.left(230) + QStringLiteral("...");
}

}  // namespace zamo
