#pragma once
// The strip under the preview while the job has output targets: the list of
// targets (cmbTarget) that chooses the one the preview shows, and the size of
// the file a run would write for it (lblKB). It owns the command "输出规格..."
// (mTargets), which opens the output-targets dialog; the dialog's changes
// reach the model (and so the preview) as they are made, and Cancel puts the
// job back as it was.

#include <QObject>

#include "job/job_model.h"

class QAction;
class QComboBox;
class QLabel;
class QWidget;

namespace zamo {

class PreviewPanel;

class TargetBar : public QObject {
    Q_OBJECT
public:
    // Builds the strip inside `frame` (the preview's frame); the window places it.
    TargetBar(JobModel& model, PreviewPanel& preview, QWidget* frame, QObject* parent);

    QWidget* widget() const { return bar_; }
    const QList<QAction*>& actions() const { return actions_; }
    // Whether the strip has anything to show: the job has targets.
    bool wanted() const { return !model_.job().targets.empty(); }

    void OpenDialog();

Q_SIGNALS:
    void tipRequested(const QString& text);
    // The job gained its first target or lost its last one.
    void wantedChanged(bool wanted);

private:
    void ShowTargets();

    JobModel& model_;
    PreviewPanel& preview_;
    QWidget* bar_;
    QComboBox* cmbTarget_;
    QLabel* lblKB_;
    QList<QAction*> actions_;
    bool wanted_ = false;
};

}  // namespace zamo
