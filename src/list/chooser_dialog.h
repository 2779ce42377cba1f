#pragma once
// frmDlg, the program's own folder and file chooser. One dialog serves three
// purposes, chosen by the caller: 0 choose a folder, 1 choose pictures to add
// to the picture list, 2 choose the image-watermark picture and its
// transparency. The dialog writes only the settings store (sODIR on OK); what
// was chosen goes back as a ChooserChoice that the caller reads after exec().
//
// The folder that counts for OK is the opened one: a double click or Enter in
// the folder list, a drive, a path typed into the path box, "桌面", "我的文档"
// or "新建" opens a folder; a single click only highlights it. The path box
// always shows the opened folder.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include "engine/job_settings.h"

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeView;

namespace zamo {

class SettingsStore;

enum ChooserPurpose : int {
    kChooseFolder = 0,
    kChoosePictures = 1,
    kChooseWatermark = 2,
};

// What the user chose; the caller applies it.
struct ChooserChoice {
    bool accepted = false;
    // Purpose 0: the opened folder on OK; empty after Cancel.
    QString folder;
    // Purpose 1, after OK: the selected files of the file list that pass
    // IsPictureName, in the list's order, as opened folder + "/" + name. The
    // caller adds them with AddPictureOnce.
    QStringList pictures;
    // Purpose 2, after OK: the picture (opened folder + "/" + selected name),
    // and the typed opacity as the job's opacity field reads it. OK keeps the
    // dialog open, saying why, while the field refuses the typed text.
    QString watermark;
    float opacity = 0;
};

// The chooser's preview of `path`: the whole picture fitted into `size`,
// keeping its proportions, drawn by LoadAndFit on a copy of `job` whose
// colour matrix diagonal [0][0], [1][1], [2][2] is 1, whose rotation is none,
// and whose size, crop, start point and framing (the output's, not this
// picture's) are replaced by that fit. A null image when it cannot be drawn.
QImage ChooserPreview(const JobSettings& job, const QString& path, QSize size);

class ChooserDialog : public QDialog {
    Q_OBJECT
public:
    // Opens `startFolder` in the folder list; a folder that does not exist (or
    // an empty text) leaves it at the process's current folder.
    // `job` draws the preview; the dialog keeps its own copy.
    ChooserDialog(int purpose, const JobSettings& job, SettingsStore& store, const QString& startFolder,
                  QWidget* parent = nullptr);

    // The caller's preparation.
    void setPrompt(const QString& text);
    void setFilesEnabled(bool enabled);
    void setPreviewVisible(bool visible);
    void setTransparencyVisible(bool visible);
    // For adding a folder's pictures: OK on a folder without pictures says so
    // and keeps the dialog open.
    void setPicturesRequired(bool required);

    // The opened folder, as OK would use it.
    QString openedFolder() const { return folder_; }
    // Opens `folder`. False, changing nothing, when it is not an existing
    // folder. With `centre` the folder list brings it to its middle and keeps
    // it there while the list loads; without (a double click or Enter in the
    // list) the list stays as it is.
    bool openFolder(const QString& folder, bool centre = true);
    // The names the file list shows, top to bottom.
    QStringList fileNames() const;

    const ChooserChoice& choice() const { return choice_; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fillDrives();
    void selectDriveFor(const QString& folder);
    void showOpenedFolder();
    void showPathBox();
    void onDriveChosen(int index);
    void onFolderClicked();
    void previewCurrentFile();
    void openSpecialFolder(int location);
    void makeNewFolder();
    void onTransparencyScrolled(int value);

    int purpose_;
    const JobSettings job_;
    SettingsStore& store_;
    QString folder_;
    ChooserChoice choice_;
    QString previewed_;  // the file the preview shows
    int alphaClicks_ = 0;
    bool picturesRequired_ = false;
    bool namesOpenedFolder_ = false;  // the prompt label names each folder opened
    bool followOpened_ = false;  // keep the opened folder in view while the list loads
    QTimer* followTimer_ = nullptr;

    QPushButton *cmdDir0_, *cmdDir1_, *cmdDirNew_, *cmdOK_, *cmdCancel_;
    QComboBox* drive1_;
    QTreeView* dir1_;
    QListView* file1_;
    QFileSystemModel *dirModel_, *fileModel_;
    QGroupBox *frmSY_, *frame1_;
    QScrollBar* vScroll1_;
    QLineEdit* txtSYAlpha_;
    QLabel *label1_, *label2_, *image1_;
};

}  // namespace zamo
