#pragma once
// The job panel: the controls of the top band that set the job (size,
// border, watermark switches and positions, names and format), the tool bars
// over the preview (scale, opacity, text size, start point, colours,
// rotation) and the menu commands that edit the job. It builds its controls
// into the window's containers, writes every change through the job model,
// and shows the model's job again when something else changed it (a loaded
// job file, a dialog).

#include <QHash>
#include <QObject>
#include <QString>

#include <string>

#include <vector>

#include "engine/job_settings.h"
#include "job/field_box.h"
#include "job/job_model.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace zamo {

class ColorMatrixPanel;
class SettingsStore;

// Where the panel's controls go: frames of the main window.
struct JobPanelFrames {
    QWidget* size = nullptr;     // size preset and the width and height boxes
    QWidget* marks = nullptr;    // border, watermark switches and positions
    QWidget* output = nullptr;   // renaming, format, upload switch, output folder
    QWidget* status = nullptr;   // the output folder and watermark labels
    QWidget* rightBar = nullptr;  // the tool bar along the preview's right edge
    QWidget* topBar = nullptr;    // the rotation buttons along the preview's top
    QWidget* preview = nullptr;   // the preview box: the colour-matrix panel opens over it
};

class JobPanel : public QObject {
    Q_OBJECT
public:
    JobPanel(JobModel& model, SettingsStore& store, QString programFolder, const JobPanelFrames& frames,
             QObject* parent);

    // The panel's menu commands, named; the window puts them into its menus.
    const QList<QAction*>& actions() const { return actions_; }

    // Fills the choice lists and selects the start entries.
    void FillChoices();
    // Shows the output folder in full (start-up, a loaded job).
    void ShowOutputFolder();

    // The size boxes' texts, as the start checks judge them.
    QString widthText() const;
    QString heightText() const;
    int sizeEntryCount() const;
    void FocusWidth();  // focus and select the width box
    void FocusHeight();

    // The commands.
    void OpenTextWatermarkDialog();
    void ChooseWatermark();
    void ChooseOutputFolder();
    // Rotation acts only while the preview shows a picture.
    void SetPictureShown(bool shown);

Q_SIGNALS:
    void tipRequested(const QString& text);
    // Opens the chooser for the watermark picture or the output folder; the
    // receiver writes the choice into the model before returning.
    void watermarkChooserRequested();
    void outputFolderChooserRequested();
    // The handle should show for a watermark ("自定义") or the start point.
    void placeWatermarkRequested(bool image);
    void placeStartPointRequested();
    void optionsRequested();
    void uploadSwitched(bool on);

private:
    void BuildBand(const JobPanelFrames& frames);
    void BuildToolBars(const JobPanelFrames& frames);
    QAction* MakeAction(const char* name);
    void ConnectSize();
    void ConnectBorder();
    void ConnectWatermarks();
    void ConnectPlacement();
    void BindFieldBoxes();
    void ConnectMirroredBars();
    void ConnectRotation();
    void ConnectColour();
    void ConnectOutput();
    void ConnectTips();

    // Writes through the model; changes made here are not shown back.
    void Edit(JobChange what, const std::function<void(JobSettings&)>& edit);
    void ShowJob(const JobSettings& job);
    void ShowRotation(int mode);  // the check mark of the rotation menu
    void ShowMirroredBars(const JobSettings& job);
    // The tip that says why a box's number was not taken.
    void ReportOutOfRange(JobKey key, const QString& text);

    void SetTextWatermark(bool on);
    void SetImageWatermark(bool on);
    void ApplyWatermarkChoice();
    void ChoosePosition(bool image, int index);
    void StartPointCommand();
    void StartPointByNumbers();
    void SetRotation(int mode);
    void ApplyChannelWeights();

    JobModel& model_;
    SettingsStore& store_;
    QString programFolder_;
    QList<QAction*> actions_;
    bool ownEdit_ = false;
    int lastBorderIndex_ = 0;

    QComboBox *cmbSize_, *cmbBK_, *cmbPos_, *cmbPosImg_, *cmbEncode_;
    QLineEdit *txtW_, *txtH_, *txtFileName_, *txtNum_;
    QCheckBox *chkInfoTxt_, *chkInfoImg_, *chkRM_, *chkFtp_;
    QPushButton* cmdODir_;
    QLabel *lOut_, *lSY_, *lTxt_;
    QScrollBar *hscSY_, *vsAlpha_, *vsSize_;
    QLineEdit *txtAlpha_, *txtSize_, *txtXp_, *txtYp_;
    QLineEdit* txtRGB_[3];
    QPushButton* cmdRGB_[3];
    QHash<QString, QPushButton*> toolButtons_;
    // The boxes that each hold one job field, bound both ways.
    struct FieldBoxRow {
        QLineEdit* box;
        JobKey key;
        JobChange change;
        RefusedText refused;
    };
    std::vector<FieldBoxRow> fieldBoxes_;
    QWidget* previewBox_;
    bool pictureShown_ = false;
    std::string shownOutputFolder_;  // what the output folder label shows
    ColorMatrixPanel* matrixPanel_;
    QAction *mXYPos_, *mPBW_, *mOptDP_, *mOptMH_;
    QAction* mPCR_[3];
    QAction* mPRT_[7] = {};
};

}  // namespace zamo
