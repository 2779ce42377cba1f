#pragma once
// The main window: the top band of job panels, the picture list, the preview
// with its tool bars and web panel, the tip line, and the menu bar.

#include <QHash>
#include <QMainWindow>

#include "app_settings.h"
#include "job_settings.h"
#include "main_layout.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QTextBrowser;

namespace zamo {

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

    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* contextMenu(const QString& name) const { return contextMenus_.value(name); }
    const JobSettings& job() const { return job_; }
    const AppSettings& appSettings() const { return app_; }
    int currentSkin() const { return skin_; }

    static QString Title();

protected:
    void resizeEvent(QResizeEvent* event) override;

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

    SettingsStore& store_;
    QString programFolder_;
    JobSettings job_;
    AppSettings app_;
    int skin_ = 16;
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
};

}  // namespace zamo
