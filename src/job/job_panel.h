#pragma once
// The job panel's controls and their handlers: each control edits the job
// record, and almost every change ends by refreshing the live preview. The
// controls are the main window's, found by their object names.

#include <QObject>
#include <QString>
#include <functional>

#include "job_settings.h"

class QWidget;

namespace zamo {

class SettingsStore;

// What the panel needs from the rest of the window.
struct JobPanelHooks {
    std::function<void(const QString&)> showTip;
    std::function<void()> refreshPreview;       // renders the selected picture
    std::function<bool()> previewHasPicture;    // "refresh if shown" and the rotation buttons
    std::function<void()> chooseWatermark;      // the chooser for the watermark picture
    std::function<void()> chooseOutputFolder;   // the chooser for the output folder
    std::function<void()> showPlacementHandle;  // the red handle for dragging
};

class JobPanel : public QObject {
    Q_OBJECT
public:
    JobPanel(QWidget* window, JobSettings& job, SettingsStore& store, QString programFolder, JobPanelHooks hooks);

    bool placingStartPoint() const { return placingStartPoint_; }

    // The start point as the handle left it: written into the boxes, whose
    // change stores it and refreshes the preview.
    void SetStartPointBoxes(float x, float y);

    // Applies the chooser's result for the watermark picture to the labels.
    void ApplyWatermarkChoice();
    // Shows the chosen output folder.
    void ApplyOutputFolder(const QString& folder);

private:
    template <class T>
    T* Child(const char* name) const;

    void ConnectSize();
    void ConnectBorder();
    void ConnectWatermarks();
    void ConnectPlacement();
    void ConnectMirroredBoxes();
    void ConnectRotation();
    void ConnectColour();
    void ConnectOutput();
    void ConnectTips();

    void SetTextWatermark(bool on);
    void SetImageWatermark(bool on);
    void ChoosePosition(bool image, int index);
    void StartPointCommand();
    void StartPointByNumbers();
    void SetRotation(int mode);
    void ApplyChannelWeights();
    void RefreshIfShown();

    QWidget* window_;
    JobSettings& job_;
    SettingsStore& store_;
    QString programFolder_;
    JobPanelHooks hooks_;
    bool placingStartPoint_ = false;
    int lastBorderIndex_ = 0;
};

}  // namespace zamo
