/*
 * Builds a hidden panel of matrix boxes whose edits go straight into the job model as Effects
 * changes, so the preview follows each keystroke. Open keeps the current matrix and fills the
 * boxes; OK only hides the panel, while Cancel hides it and writes the kept matrix back. Help is
 * passed on as a signal.
 */
#include "job/color_matrix_panel.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "engine/color_effects.h"
#include "job/job_model.h"
#include "job/job_panel_rules.h"
#include "platform/button_painter.h"

namespace zamo {

ColorMatrixPanel::ColorMatrixPanel(JobModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setObjectName(QStringLiteral("frmeJZ"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    for (int k = 0; k < kMatrixBoxes; ++k) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(k));
        box->setFixedWidth(52);
        // Box k shows and edits the entry MatrixBoxEntry(k): boxes run down the columns.
        const MatrixBox entry = MatrixBoxEntry(k);
        grid->addWidget(box, entry.row, entry.column);
        connect(box, &QLineEdit::textChanged, this, [this, k](const QString& text) {
            // Open sets filling_ while it writes the boxes, so its own setText calls do not write
            // back into the job.
            if (filling_) return;
            // Text the colorMatrix field cannot read as a number is ignored, leaving that entry of
            // the job as it was.
            if (const std::optional<double> value = FieldNumberFromText(JobKey::colorMatrix, text))
                SetMatrix(SetMatrixBox(model_.job().colorMatrix, k, float(*value)));
        });
        boxes_[k] = box;
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdJZOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdJZCancel"));
    auto* help = new QPushButton(QStringLiteral("帮助"), this);
    help->setObjectName(QStringLiteral("cmdJZHelp"));
    grid->addWidget(ok, 5, 2);
    grid->addWidget(cancel, 5, 3);
    grid->addWidget(help, 5, 4);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Cancel restores the matrix Open kept, undoing every box edit made since, even though
        // each was already in the job.
        hide();
        SetMatrix(backup_);
    });
    connect(help, &QPushButton::clicked, this, &ColorMatrixPanel::helpRequested);
    InstallButtonPainter(this);
    hide();
}

void ColorMatrixPanel::SetMatrix(const ColorMatrix& matrix) {
    model_.Edit(JobChange::Effects, [&](JobSettings& job) { job.colorMatrix = matrix; });
}

void ColorMatrixPanel::Open() {
    // The copy must be taken before the boxes are filled, since filling reads from it.
    backup_ = model_.job().colorMatrix;
    filling_ = true;
    for (int k = 0; k < kMatrixBoxes; ++k) boxes_[k]->setText(QString::number(double(MatrixBoxValue(backup_, k))));
    filling_ = false;
    adjustSize();
    show();
    raise();
}

}  // namespace zamo
