#pragma once
// The colour-matrix panel: 25 boxes that edit the job's colour matrix
// directly, with OK, Cancel (back to the matrix it opened with) and Help.

#include <QFrame>
#include <functional>

#include "color_matrix.h"

class QLineEdit;

namespace zamo {

class ColorMatrixPanel : public QFrame {
    Q_OBJECT
public:
    ColorMatrixPanel(ColorMatrix& matrix, std::function<void()> refreshPreview, std::function<void()> openHelp,
                     QWidget* parent);

    // Keeps a copy for Cancel, fills the boxes and shows the panel.
    void Open();

private:
    ColorMatrix& matrix_;
    ColorMatrix backup_{};
    std::function<void()> refresh_;
    QLineEdit* boxes_[25] = {};
    bool filling_ = false;
};

}  // namespace zamo
