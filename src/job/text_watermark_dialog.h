#pragma once
// The text watermark dialog "设置文本水印" (object name frmTxtSet): the text,
// its face, size and colour, with a live sample (txtPre) that shows the text
// as it will be drawn. OK checks that the text and the size are given, then
// takes text, size, colour and face from the sample and the face list into
// the job and stores text, size and face as settings. Cancel (cmdNO) switches
// the text watermark off; Esc and the close box only close.
//
// Controls carry their own names: txtText, cmdToday, cmbFont, txtSize,
// cmbColor, chkUser, txtR, txtG, txtB, txtPre, cmdOK, cmdNO, and the frames
// Frame1 ("参数设置") and Frame2 (" 预览 ").

#include <QColor>
#include <QDialog>

#include "engine/job_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zamo {

class SettingsStore;

class TextWatermarkDialog : public QDialog {
    Q_OBJECT

public:
    // The face shown when the job's face is not installed, and always listed.
    static const QString kDefaultFace;
    // The largest size the sample takes, in points; a larger size leaves it as
    // it was (glyphs of tens of thousands of pixels would only stall the window).
    static constexpr double kMaxSamplePoints = 1000;

    // Opens filled from `job`; `job` and `store` must outlive the dialog and
    // change only through OK and Cancel.
    TextWatermarkDialog(JobSettings& job, SettingsStore& store, QWidget* parent = nullptr);

    // The faces of the face list: every installed family that is not private,
    // in the font database's order, with kDefaultFace added at the end when
    // the database has no family of that name (the engine finds it through
    // its font aliases).
    static QStringList FaceNames();

Q_SIGNALS:
    // OK stored the size: the main window's size box shows `sizeText`.
    void textSizeConfirmed(const QString& sizeText);
    // Cancel cleared the text: the main window unticks its text watermark switch.
    void textWatermarkSwitchedOff();

private:
    void buildControls();
    void fillFromJob();
    void textChanged(const QString& text);
    void sizeChanged(const QString& text);
    void facePicked(int index);
    void colourPicked(int index);
    void customColourSwitched(bool on);
    void componentChanged();
    void setSampleColour(const QColor& colour);
    void putToday();
    void confirm();
    void switchOff();
    void refuse(QLineEdit* box, const QString& message);
    QString messageTitle() const;

    JobSettings& job_;
    SettingsStore& store_;

    QLineEdit* txtText_ = nullptr;
    QPushButton* cmdToday_ = nullptr;
    QComboBox* cmbFont_ = nullptr;
    QLineEdit* txtSize_ = nullptr;
    QComboBox* cmbColor_ = nullptr;
    QCheckBox* chkUser_ = nullptr;
    QLineEdit* txtR_ = nullptr;
    QLineEdit* txtG_ = nullptr;
    QLineEdit* txtB_ = nullptr;
    QPlainTextEdit* txtPre_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdNO_ = nullptr;
    QColor sampleColour_;
};

}  // namespace zamo
