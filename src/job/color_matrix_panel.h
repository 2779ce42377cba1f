#pragma once
// The colour-matrix panel: 25 boxes that edit the job's colour matrix as they
// change, with OK, Cancel (back to the matrix it opened with) and Help.

#include <QFrame>

#include "engine/color_matrix.h"

class QLineEdit;

namespace zamo {

class JobModel;

class ColorMatrixPanel : public QFrame {
    Q_OBJECT
public:
    ColorMatrixPanel(JobModel& model, QWidget* parent);

    // Keeps a copy for Cancel, fills the boxes and shows the panel.
    void Open();

Q_SIGNALS:
    void helpRequested();

private:
    void SetMatrix(const ColorMatrix& matrix);

    JobModel& model_;
    ColorMatrix backup_{};
    QLineEdit* boxes_[25] = {};
    bool filling_ = false;
};

}  // namespace zamo
