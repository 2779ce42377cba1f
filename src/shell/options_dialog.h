#pragma once
// The options dialog "选项" (object name frmOption): edits twelve settings.
// Opening fills the controls from the in-memory copies; OK sets each copy from
// its control and writes its key at once, asks for a preview redraw and
// closes; Cancel, Esc and the close box change nothing.
//
// Control arrays are named <array>_<index>: hsOpt_0 and lblOpt_0 (JPEG
// quality), hsOpt_1 and lblOpt_1 (slideshow interval). Every other control
// carries its own name (Frame1, Label1, chkJQ, Option1 ... Option6, Frame2,
// chkAutoODir, ..., cmdOK, cmdNO).

#include <QDialog>

#include <array>
#include <vector>

#include "engine/job_settings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace zamo {

class SettingsStore;
struct AppSettings;

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    // Client area 424 x 373 pixels, larger when a caption needs the room.
    static constexpr int kClientWidth = 424;
    static constexpr int kClientHeight = 373;

    // `store`, `app` and `job` must outlive the dialog; they are changed on OK only.
    OptionsDialog(SettingsStore& store, AppSettings& app, JobSettings& job,
                  QWidget* parent = nullptr);

Q_SIGNALS:
    // OK has stored the new values: the main window redraws its preview.
    void redrawRequested();

private:
    struct Switch {
        QCheckBox* box;
        bool* value;
        const char* key;
    };
    std::vector<Switch> Switches();
    void buildControls();
    void fillFromCopies();
    void showValue(int index);
    void autoUrlChanged(bool checked);
    void save();

    SettingsStore& store_;
    AppSettings& app_;
    JobSettings& job_;

    std::array<QScrollBar*, 2> hsOpt_{};
    std::array<QLabel*, 2> lblOpt_{};
    QCheckBox* chkJQ_ = nullptr;
    std::array<QRadioButton*, 6> option_{};  // Option1 .. Option6
    QButtonGroup* xCutGroup_ = nullptr;
    QButtonGroup* yCutGroup_ = nullptr;
    QCheckBox* chkAutoODir_ = nullptr;
    QCheckBox* chkAutoURL_ = nullptr;
    QCheckBox* chkShowURL_ = nullptr;
    QCheckBox* chkShowURLPic_ = nullptr;
    QCheckBox* chkSaveErr_ = nullptr;
    QCheckBox* chkNewVer_ = nullptr;
    QCheckBox* chkShowToday_ = nullptr;
};

}  // namespace zamo
