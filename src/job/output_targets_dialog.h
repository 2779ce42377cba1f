#pragma once
// The output-targets dialog "输出规格" (object name frmTargets): the table of
// the job's targets (lstTargets) with their size, crop, format, quality,
// budget, sharpening and folder, the boxes that edit the chosen target, and
// the size of the file a run would write for it (lblSize). Every box writes
// one of the target's keys through the job's field table, so a value the
// dialog takes is one a job file takes; a refused value is named in lblMessage
// and the target keeps its value. The dialog edits its own copy of the job
// and announces each change, so the preview can show it at once; OK refuses
// while a box holds a refused value or two targets share a folder.
//
// Controls: lstTargets, cmdAddTarget, cmdDelTarget, txtFolder, cmbTargetSize,
// txtTargetW, txtTargetH, chkCrop, cmbTargetFormat, txtQuality, txtMaxKB,
// cmbSharpen, lblMessage, lblSize, cmdOK, cmdNO.

#include <QDialog>
#include <QMap>

#include <string>

#include "engine/job_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zamo {

class OutputTargetsDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on `job`'s targets with target `chosen` selected.
    OutputTargetsDialog(const JobSettings& job, int chosen, QWidget* parent = nullptr);

    const JobSettings& draft() const { return draft_; }
    // The selected target, -1 when there is none.
    int chosenTarget() const;

    // The size figure of the chosen target, as the preview measured it.
    void ShowSizeText(const QString& text);

    void accept() override;

Q_SIGNALS:
    // The copy of the job changed, or another target was chosen.
    void draftChanged();

private:
    void BuildControls();
    void ConnectControls();
    void ShowTargets(int select);
    void ShowRow(int index);
    void ShowChosen();
    void EditKey(QLineEdit* box, const char* key);
    void Edited(const char* key, const std::optional<QString>& error);
    void ShowMessage();
    std::optional<QString> Fault() const;

    JobSettings draft_;
    QMap<QString, QString> refused_;  // key -> message, while a box holds a refused value
    bool filling_ = false;

    QTableWidget* lstTargets_;
    QPushButton *cmdAddTarget_, *cmdDelTarget_, *cmdOK_, *cmdNO_;
    QLineEdit *txtFolder_, *txtTargetW_, *txtTargetH_, *txtQuality_, *txtMaxKB_;
    QComboBox *cmbTargetSize_, *cmbTargetFormat_, *cmbSharpen_;
    QCheckBox* chkCrop_;
    QLabel *lblMessage_, *lblSize_;
    QWidget* editors_;
};

}  // namespace zamo
