/*
 * Builds the Qt style sheet of a skin by filling one template with a row of colours from a fixed
 * table, found by skin number. SkinNumbers lists the table's numbers in table order.
 * SkinStyleSheet puts a row's nine colours into the template's %1 to %9 markers. ApplySkin sets
 * the result on a window and does nothing when the number names no row.
 */
#include "platform/skins.h"

#include <QWidget>

#include <array>

namespace zamo {
namespace {

// One row of the table: the skin's number and nine colour texts, in the order the template's
// markers take them.
struct SkinColors {
    int number;
    const char* windowTop;     // window and dialog background, top to bottom
    const char* windowBottom;
    const char* glossTop;      // panel: the bright upper half ...
    const char* glossEnd;
    const char* matteStart;    // ... and the deeper lower half
    const char* matteBottom;
    const char* border;        // panel and group box outline
    const char* title;         // group box titles
    const char* highlight;     // menu bar item under the pointer
};

// Rows are kept in ascending number order, which is the order SkinNumbers returns; a number must
// appear once, since SkinStyleSheet takes the first row that matches.
constexpr std::array<SkinColors, 7> kSkins = {{
    {2, "#f6f6f6", "#e2e2e2", "#ffffff", "#f1f1f1", "#e1e1e1", "#ededed", "#a3a3a3", "#333333", "#d6d6d6"},
    {5, "#f0f9ee", "#d9efd5", "#fbfffa", "#e9f6e5", "#d3ebcc", "#e2f2dd", "#8fc48a", "#2a5226", "#c8e8c1"},
    {8, "#fdf2f6", "#f5dde6", "#fffafc", "#fbe9ef", "#f3d2de", "#f8e2ea", "#dfa2b8", "#6b2740", "#f4cfdc"},
    {11, "#fdf6ec", "#f6e3c9", "#fffdf9", "#fcf0de", "#f5ddbb", "#f9ead2", "#deb07a", "#6b4315", "#f5dcb5"},
    {12, "#f5f1fb", "#e3daf3", "#fdfcff", "#efe9f9", "#dcd1f1", "#e8e1f6", "#ab99d5", "#3e2c6b", "#ddd2f3"},
    {13, "#edf9f9", "#d4eeee", "#fafffe", "#e4f5f4", "#cbeae9", "#dcf1f0", "#7fc2c0", "#1d5150", "#c7e9e8"},
    {16, "#edf4fc", "#d6e6f7", "#fbfdff", "#e7f0fa", "#d2e3f6", "#e1edf9", "#8db2e3", "#1e395b", "#c6ddf6"},
}};

// %1 windowTop, %2 windowBottom, %3 glossTop, %4 glossEnd, %5 matteStart,
// %6 matteBottom, %7 border, %8 title, %9 highlight.
const char kTemplate[] = R"(
QMainWindow, QDialog {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);
}
QMenuBar {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:0.5 %4, stop:0.51 %5, stop:1 %6);
    border-bottom: 1px solid %7;
}
QMenuBar::item {
    background: transparent;
    padding: 3px 8px;
}
QMenuBar::item:selected {
    background: %9;
    border-radius: 3px;
}
QStatusBar {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %4, stop:1 %5);
    border-top: 1px solid %7;
}
QGroupBox {
    background-color: rgba(255, 255, 255, 110);
    border: 1px solid %7;
    border-radius: 4px;
    margin-top: 1.2em;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 8px;
    padding: 0 3px;
    color: %8;
}
QFrame[skinPanel="true"], QGroupBox[skinPanel="true"] {
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:0.48 %4, stop:0.52 %5, stop:1 %6);
    border: 1px solid %7;
    border-radius: 4px;
}
)";

}  // namespace

QList<int> SkinNumbers() {
    QList<int> numbers;
    for (const SkinColors& skin : kSkins) numbers.append(skin.number);
    return numbers;
}

QString SkinStyleSheet(int number) {
    for (const SkinColors& skin : kSkins) {
        if (skin.number != number) continue;
        // QString::arg with nine string arguments fills %1 to %9 in one pass, so every use of a
        // marker gets the same colour; e.g. skin 16 puts #8db2e3 at each %7, the outline of the
        // menu bar, status bar, group boxes and panels.
        return QString::fromLatin1(kTemplate)
            .arg(QLatin1String(skin.windowTop), QLatin1String(skin.windowBottom), QLatin1String(skin.glossTop),
                 QLatin1String(skin.glossEnd), QLatin1String(skin.matteStart), QLatin1String(skin.matteBottom),
                 QLatin1String(skin.border), QLatin1String(skin.title), QLatin1String(skin.highlight));
    }
    // An empty sheet means no such skin, and ApplySkin relies on that to leave the window
    // untouched.
    return {};
}

void ApplySkin(QWidget* window, int number) {
    const QString sheet = SkinStyleSheet(number);
    // A null window or an unknown number such as 3 changes nothing, so the window keeps whatever
    // sheet it had.
    if (window && !sheet.isEmpty()) window->setStyleSheet(sheet);
}

}  // namespace zamo
