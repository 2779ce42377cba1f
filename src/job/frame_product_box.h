#pragma once
// The white-background main picture's controls: the "白底主图" switch, the
// product's fill of the canvas and the background colour. A small frame of
// its own over the preview's lower left corner; it edits the job through the
// model and follows the model when something else changes the job.

#include <QFrame>

#include "job/job_model.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace zamo {

class FrameProductBox : public QFrame {
    Q_OBJECT
public:
    FrameProductBox(JobModel& model, QWidget* parent);

Q_SIGNALS:
    // The preview's outline of what was taken for the product, on or off.
    void outlineSwitched(bool on);

protected:
    // Keeps the box in its parent's lower left corner as the parent resizes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowJob();
    void ChooseColour();

    JobModel& model_;
    QCheckBox* chkFrame_ = nullptr;
    QSpinBox* spnFill_ = nullptr;
    QPushButton* cmdColour_ = nullptr;
    QCheckBox* chkOutline_ = nullptr;
};

}  // namespace zamo
