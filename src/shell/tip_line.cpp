#include "shell/tip_line.h"

#include "job/job_panel_rules.h"

namespace zamo {

QString TipText(const QString& raw) {
    // A second line would push both out of the one-line tip line, half cut off.
    const QString text = WithoutLineBreaks(raw);
    if (text.size() <= 120) return text;
    return text.left(230) + QStringLiteral("...");
}

}  // namespace zamo
