/*
 * Keeps a strip of output targets in step with the job model and the preview panel. The
 * constructor wires three paths: picking a row in the list sets the preview's chosen target, the
 * preview's size text goes into the label, and every model change refills the list through
 * ShowTargets. OpenDialog runs a modal dialog whose drafts are written to the model as they
 * change, so the preview follows live. When the dialog closes, the model gets either the final
 * draft or the job as it was copied before opening.
 */
#include "job/target_bar.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>

#include "job/output_target_rules.h"
#include "job/output_targets_dialog.h"
#include "job/preview_panel.h"

namespace zamo {

TargetBar::TargetBar(JobModel& model, PreviewPanel& preview, QWidget* frame, QObject* parent)
    : QObject(parent), model_(model), preview_(preview) {
    bar_ = new QWidget(frame);
    bar_->setObjectName(QStringLiteral("targetBar"));
    auto* caption = new QLabel(QStringLiteral("预览规格:"), bar_);
    cmbTarget_ = new QComboBox(bar_);
    cmbTarget_->setObjectName(QStringLiteral("cmbTarget"));
    // A long folder name must not push the size figure out of the strip.
    cmbTarget_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbTarget_->setMinimumContentsLength(24);
    lblKB_ = new QLabel(bar_);
    lblKB_->setObjectName(QStringLiteral("lblKB"));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(caption);
    row->addWidget(cmbTarget_);
    row->addWidget(lblKB_, 1);
    // Hidden until ShowTargets finds targets; wanted_ starts false, so the first refill that finds
    // any shows the strip and emits wantedChanged.
    bar_->setVisible(false);

    auto* open = new QAction(this);
    open->setObjectName(QStringLiteral("mTargets"));
    actions_.append(open);
    connect(open, &QAction::triggered, this, [this] {
        Q_EMIT tipRequested(QStringLiteral("【提示】设置输出规格:每张图片按每个规格各保存一次。"));
        OpenDialog();
    });
    connect(cmbTarget_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) preview_.SetChosenTarget(index);
    });
    connect(&preview_, &PreviewPanel::sizeTextChanged, this, [this](const QString& text) {
        lblKB_->setText(text);
        lblKB_->setToolTip(text);  // whole, should a narrow window cut it
    });
    connect(&model_, &JobModel::changed, this, &TargetBar::ShowTargets);
}

void TargetBar::ShowTargets() {
    const JobSettings& job = model_.job();
    {
        // Blocked so that clearing and refilling do not fire currentIndexChanged for index -1 or
        // for passing rows.
        const QSignalBlocker block(cmbTarget_);
        cmbTarget_->clear();
        for (int i = 0; i < int(job.targets.size()); ++i) cmbTarget_->addItem(TargetChoiceText(job, i));
        cmbTarget_->setCurrentIndex(ShownTarget(job, preview_.chosenTarget()));
    }
    // Sent once the blocker is released, so the preview learns the row actually shown; an empty
    // list leaves index -1 and the preview untouched.
    if (cmbTarget_->currentIndex() >= 0) preview_.SetChosenTarget(cmbTarget_->currentIndex());
    // Compared with the cached flag, so wantedChanged fires only when the job moves between no
    // targets and some.
    if (wanted() != wanted_) {
        wanted_ = wanted();
        bar_->setVisible(wanted_);
        Q_EMIT wantedChanged(wanted_);
    }
}

void TargetBar::OpenDialog() {
    // Copied by value: the live drafts below overwrite the model's job, and Cancel needs this copy
    // to restore it.
    const JobSettings before = model_.job();
    OutputTargetsDialog dialog(before, preview_.chosenTarget(), bar_->window());
    // The preview follows the dialog: the chosen target, with its size figure.
    connect(&dialog, &OutputTargetsDialog::draftChanged, this, [&] {
        if (dialog.chosenTarget() >= 0) preview_.SetChosenTarget(dialog.chosenTarget());
        model_.Replace(dialog.draft(), JobChange::Targets);
        ShowTargets();  // a row chosen without an edit leaves the model as it was
    });
    // The dialog is the receiver, so this connection also ends with the dialog.
    connect(&preview_, &PreviewPanel::sizeTextChanged, &dialog, &OutputTargetsDialog::ShowSizeText);
    dialog.ShowSizeText(preview_.sizeText());
    dialog.adjustSize();
    QWidget* window = bar_->window();
    if (const QScreen* screen = window->screen()) {
        const QSize frame = dialog.frameGeometry().size();
        // Moved only when BesideWindow returns a position; otherwise the dialog keeps its default
        // placement.
        if (const auto at = BesideWindow(window->frameGeometry(), frame, screen->availableGeometry()))
            dialog.move(*at);
    }
    if (dialog.exec() == QDialog::Accepted) {
        model_.Replace(dialog.draft(), JobChange::Targets);
    } else {
        // Restoring the copy undoes every draft already written to the model while the dialog was
        // open.
        model_.Replace(before, JobChange::Targets);
    }
}

}  // namespace zamo
