#pragma once
// The main window: the top band of job panels, the picture list, the preview
// with its tool bars and web panel, the tip line, and the menu bar.

#include <QHash>
#include <QMainWindow>

#include "app_settings.h"
#include "background_run.h"
#include "job_settings.h"
#include "main_layout.h"
#include "run_rules.h"
#include "upload_space.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QTextBrowser;

namespace zamo {

class JobPanel;
class ListPanel;
class PreviewPanel;
class SettingsStore;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(SettingsStore& store, QString programFolder, QWidget* parent = nullptr);

    // The load step: settings, choice lists, borders, working folders and the
    // pictures given on the command line, in that order.
    void LoadStep(const QStringList& commandLinePictures);

    // Writes one line into the tip line.
    void ShowTip(const QString& text);
    // The notice about the program, shown at start and when the list empties.
    void ShowNotice();

    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* contextMenu(const QString& name) const { return contextMenus_.value(name); }
    const JobSettings& job() const { return job_; }
    const AppSettings& appSettings() const { return app_; }
    int currentSkin() const { return skin_; }

    static QString Title();

    // The job as the controls hold it now: the record plus the values that
    // stay in the controls (size boxes, positions, renaming, format, upload).
    JobSettings CurrentJob() const;
    BackgroundRun& run() { return run_; }
    UploadSpace& uploadSpace() { return upload_; }

    // The folder that receives the run's pictures (the output-folder chooser sets it).
    void SetOutputFolder(const QString& folder);

    // Puts a whole job into the record and the controls (a loaded preset).
    void ApplyJob(const JobSettings& job);
    bool SaveJobFile(const QString& path) const;
    bool LoadJobFile(const QString& path);

    ListPanel& listPanel() { return *listPanel_; }
    PreviewPanel& preview() { return *preview_; }
    JobPanel& jobPanel() { return *jobPanel_; }

    // The start and stop buttons.
    void StartRun();
    void StopRun();

Q_SIGNALS:
    void startRefused(zamo::StartRefusal refusal);
    void runFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBand();
    void BuildListAndPreview();
    void BuildMenus();
    void ConnectCommands();
    void Relayout();
    void ShowWebPanel(bool show);
    void SelectSkin(int number);
    void ToggleWindowMode();
    void ShowAbout();
    void ShowToolbox();
    void OpenOptions();
    void StartUpdater();
    void UploadSwitched(bool on);
    void SpaceMeasured(bool full);
    void OpenUploadSettings();
    void FinishUploads(const QString& folder);
    void OnPictureFinished(int index, int done, int total, const QString& outputPath, bool saved);
    void OnRunFinished();
    void ShowPicture(const QString& path);
    void BuildPanels();
    QStringList ChoosePictures();
    QString ChooseFolderOfPictures();
    void ChooseOutputFolder();
    void ChooseWatermark();
    void FullScreenPreview();

    SettingsStore& store_;
    QString programFolder_;
    JobSettings job_;
    AppSettings app_;
    int skin_ = 16;
    BackgroundRun run_;
    UploadSpace upload_;
    QTimer* runPreview_ = nullptr;  // shows the newest finished picture a few times a second
    QString lastFinished_;
    ListPanel* listPanel_ = nullptr;
    JobPanel* jobPanel_ = nullptr;
    PreviewPanel* preview_ = nullptr;
    bool runUploads_ = false;
    std::vector<std::string> runNotes_;  // the list's notes when the run started, by position
    DesignGeometry geometry_;

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> contextMenus_;

    // Top band.
    QFrame* panels_[6] = {};
    QPushButton *cmdAdd_, *cmdDel_, *cmdAdds_, *cmdClr_, *cmdODir_, *cmdDone_, *cmdStop_;
    QComboBox *cmbSize_, *cmbBK_, *cmbPos_, *cmbPosImg_, *cmbEncode_;
    QLineEdit *txtW_, *txtH_, *txtFileName_, *txtNum_;
    QCheckBox *chkInfoTxt_, *chkInfoImg_, *chkRM_, *chkFtp_;
    QLabel *lOut_, *lSY_, *lTxt_, *lFile_;

    // List, preview and tip line.
    QFrame *frame1_, *frame2_, *frame3_, *frame4_;
    QListWidget* lstFile_;
    QFrame* picImg_;
    QLabel *imgM_, *lblPos_;
    QLineEdit* txtPicTxt_;
    QTextBrowser* web_;
    QLabel *lInfo_, *lblNew_;
    QProgressBar* progress_;
};

}  // namespace zamo
