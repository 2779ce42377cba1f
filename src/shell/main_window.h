#pragma once
// The main window: the top band of job panels, the picture list, the preview
// with its tool bars and web panel, the tip line, and the menu bar.

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "batch/catalog_view.h"
#include "engine/job_settings.h"
#include "job/job_model.h"
#include "batch/preflight_run.h"
#include "shell/app_settings.h"
#include "shell/background_run.h"
#include "shell/background_watch.h"
#include "shell/watch_dialog.h"
#include "shell/main_layout.h"
#include "shell/run_rules.h"
#include "shell/upload_space.h"
#include "viewer/viewer_window.h"

class QAction;
class QDockWidget;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class QMenu;
class QPushButton;
class QTextBrowser;

namespace zamo {

class CheckReportPanel;
class FrameSource;
class JobPanel;
class ListPanel;
class PreviewPanel;
class SettingsStore;
class TargetBar;
class WindowTips;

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
    const JobSettings& job() const { return model_.job(); }
    JobModel& model() { return model_; }
    const AppSettings& appSettings() const { return app_; }
    int currentSkin() const { return skin_; }

    static QString Title();

    // The job a run takes: the model's.
    JobSettings CurrentJob() const { return model_.job(); }
    BackgroundRun& run() { return run_; }
    UploadSpace& uploadSpace() { return upload_; }

    // The folder that receives the run's pictures (the output-folder chooser sets it).
    void SetOutputFolder(const QString& folder);

    // Takes a whole job (a loaded job file); the controls follow. A job
    // without an output folder keeps the present one.
    void ApplyJob(const JobSettings& job);
    bool SaveJobFile(const QString& path) const;
    // Loads a job file; the message says why it was refused.
    std::optional<std::string> LoadJobFile(const QString& path);
    // "载入任务..." once the file is chosen: loads it, or says in the tip line why not.
    void OpenJobFile(const QString& path);
    // "载入商品表..." once the file is chosen: the list's pictures are matched to
    // its lines (counts in the tip line, SKUs in the list), the preview writes the
    // selected picture's text and runs name and caption each picture by its line.
    // The message says why the table was refused; the one loaded before stays.
    std::optional<std::string> LoadCatalog(const QString& path);
    const CatalogView* catalog() const { return catalog_.get(); }

    ListPanel& listPanel() { return *listPanel_; }
    PreviewPanel& preview() { return *preview_; }
    JobPanel& jobPanel() { return *jobPanel_; }
    TargetBar& targetBar() { return *targetBar_; }

    // The full-screen viewer; the window hides while it is open.
    void OpenViewer(ViewerSource source, ViewerMode mode);
    ViewerWindow* viewer() const { return viewer_; }

    // The start and stop buttons.
    void StartRun();
    void StopRun();

    // "监视文件夹...": the dialog, then the watch with the current job; while
    // a watch runs, the same command and the stop button end it.
    void StartOrStopWatch();
    // Starts watching with the current job; false, with the reason shown, when it cannot.
    bool StartWatch(const WatchFolders& folders);
    void StopWatch();
    BackgroundWatch& watch() { return watch_; }

    // The camera window's frames: the system's cameras unless set.
    void SetCameraSource(std::function<std::unique_ptr<FrameSource>()> make) { cameraSource_ = std::move(make); }

    // The list's pictures checked against these marketplace profiles (by
    // name), in the background; the report shows beside the list.
    void CheckList(const QStringList& profileNames);
    CheckReportPanel* checkReport() const { return checkReport_; }

Q_SIGNALS:
    void startRefused(zamo::StartRefusal refusal);
    void runFinished();
    // A pre-flight check's report is shown.
    void checkFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFrames();
    void BuildRunPanel();
    void BuildMenus(const QList<QAction*>& panelActions);
    void ConnectCommands();
    void ConnectPanels();
    void ConnectCatalog();
    void OpenCatalog();
    void MatchCatalog();
    void Relayout();
    void ShowWebPanel(bool show);
    void SelectSkin(int number);
    void ToggleWindowMode();
    void ShowAbout();
    void ShowToolbox();
    void OpenOptions();
    void StartUpdater();
    void OpenGuide();
    void OpenPage(const QString& page);
    void OpenOutputFolder(const QString& folder);
    void UploadSwitched(bool on);
    void SpaceMeasured(bool full);
    void OpenUploadSettings();
    void FinishUploads(const QString& folder);
    void OnPictureFinished(int index, int done, int total, const QString& outputPath, bool saved);
    void OnRunFinished();
    void OpenFollowUp(StartRefusal refusal);
    void ShowPicture(const QString& path);
    void ReportProblems(const RunSummary& summary);
    void AddPictures();
    void AddFolder();
    void ChooseOutputFolder();
    void ChooseWatermark();
    void FullScreenPreview();
    void ConnectViewer();
    QString PreviewFile() const;
    void SelectPicture(const QString& path);
    void Step(int step);
    void OpenCamera();
    void ConnectWatch();
    void OnArrival(const QString& original, const QString& outputPath, bool saved, const QString& problems);
    void OnWatchFinished(WatchEnd::Reason reason, const QString& message);
    void BuildCheckReport();
    void OpenCheck();
    void CheckRunOutputs();
    void StartCheck(std::vector<CheckItem> items, const QStringList& profileNames, const QString& what);

    SettingsStore& store_;
    QString programFolder_;
    JobModel model_;
    AppSettings app_;
    int skin_ = 16;
    BackgroundRun run_;
    BackgroundWatch watch_;
    WatchFolders watchFolders_;  // the last ones watched, offered again
    int watchArrivals_ = 0;
    UploadSpace upload_;
    QTimer* runPreview_ = nullptr;  // shows the newest finished picture a few times a second
    QString lastFinished_;
    ListPanel* listPanel_ = nullptr;
    JobPanel* jobPanel_ = nullptr;
    PreviewPanel* preview_ = nullptr;
    TargetBar* targetBar_ = nullptr;
    bool runUploads_ = false;
    bool previewFailed_ = false;  // the preview's last render failed
    DesignGeometry geometry_;
    std::function<std::unique_ptr<FrameSource>()> cameraSource_;
    std::unique_ptr<ViewerList> viewerList_;
    std::unique_ptr<CatalogView> catalog_;
    QPointer<ViewerWindow> viewer_;
    CheckReportPanel* checkReport_ = nullptr;
    QDockWidget* checkDock_ = nullptr;
    QStringList checkProfiles_;  // the profiles of the last check
    int checkGeneration_ = 0;

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> contextMenus_;

    // The frames the panels build into.
    QFrame* panels_[6] = {};
    QFrame *frame1_, *frame2_, *frame3_, *frame4_;
    QWidget* picImg_;
    QTextBrowser* web_;
    QLabel *lInfo_, *lblNew_;
    QString tip_;  // the tip line's whole text
    WindowTips* windowTips_ = nullptr;  // clears a closed window's tips from lInfo_

    // Start and stop.
    QPushButton *cmdDone_, *cmdStop_;
    QProgressBar* progress_;
};

}  // namespace zamo
