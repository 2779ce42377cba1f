#pragma once
// "检查...": which marketplace profiles the list is checked against.

#include <QStringList>

class QWidget;

namespace zamo {

// Asks for profiles among `names` (titles beside them), `chosen` ticked.
// Returns the names ticked; empty when the user cancels or ticks none.
QStringList ChooseProfiles(QWidget* parent, const QStringList& names, const QStringList& titles,
                           const QStringList& chosen);

}  // namespace zamo
