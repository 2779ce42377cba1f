/*
 * Edits the job's text watermark in a dialog whose sample box is what OK reads from. buildControls
 * lays out the widgets and connects each edit to a handler that restyles the sample: text, size,
 * face, preset colour or custom components. fillFromJob then loads the job's values through those
 * same handlers, so the sample starts out as the job would be drawn. confirm validates the boxes,
 * then copies text, rounded size and colour from the sample, and the face from the list, into the
 * job and the settings store. switchOff clears the text and rejects.
 */
#include "job/text_watermark_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

#include "platform/button_painter.h"
#include "job/first_click_select.h"
#include "job/job_panel_rules.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace zamo {
namespace {

// Starting text of the box and sample; it also sets the box's minimum width, at twice this
// string's advance.
const QString kDesignText = QStringLiteral("Zamo图片批处理");
constexpr double kDesignPoints = 9;
// Behind text this light the sample turns dark, so white and yellow stay visible.
constexpr int kLightTextLuma = 140;
const QColor kDarkSampleBase(64, 64, 64);

// Sets the object name and returns the same pointer with its own type, so creating, naming and
// storing a widget fit in one expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The fixed width fits `digits` zeros in the box's font plus 16 pixels; for example, 4 digits with
// an 8-pixel zero give 48 pixels.
QLineEdit* NumberBox(QWidget* parent, const char* name, const QString& text, int digits) {
    auto* box = Named(new QLineEdit(text, parent), name);
    const int width = box->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0')));
    box->setFixedWidth(width + 16);
    return box;
}

// Integer brightness from 0 to 255 with the Rec. 601 weights. Yellow (255,255,0) gives
// (76245+149685)/1000 = 225, which is above kLightTextLuma, so its sample gets the dark base.
int Luma(const QColor& c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }

}  // namespace

const QString TextWatermarkDialog::kDefaultFace = QStringLiteral("宋体");

TextWatermarkDialog::TextWatermarkDialog(JobSettings& job, SettingsStore& store, QWidget* parent)
    : QDialog(parent), job_(job), store_(store) {
    setObjectName(QStringLiteral("frmTxtSet"));
    setWindowTitle(QStringLiteral("设置文本水印"));
    setModal(true);
    InstallButtonPainter(this);
    // The controls and their connections must exist before fillFromJob sets values through them.
    buildControls();
    fillFromJob();
}

QStringList TextWatermarkDialog::FaceNames() {
    QStringList names;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family)) names.append(family);
    }
    if (!names.contains(kDefaultFace)) names.append(kDefaultFace);
    return names;
}

void TextWatermarkDialog::buildControls() {
    auto* hint = new QLabel(QStringLiteral("请根据您的需要设置文字水印的参数。"), this);
    hint->setObjectName(QStringLiteral("Label1"));

    auto* frame1 = Named(new QGroupBox(QStringLiteral("参数设置"), this), "Frame1");
    txtText_ = Named(new QLineEdit(kDesignText, frame1), "txtText");
    txtText_->setMinimumWidth(txtText_->fontMetrics().horizontalAdvance(kDesignText) * 2);
    cmdToday_ = Named(new QPushButton(QStringLiteral("日期"), frame1), "cmdToday");
    // Not auto-default, so Enter in a text box reaches cmdOK, the dialog's default button.
    cmdToday_->setAutoDefault(false);
    cmbFont_ = Named(new QComboBox(frame1), "cmbFont");
    cmbFont_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFont_->setMinimumContentsLength(14);
    txtSize_ = NumberBox(frame1, "txtSize", QString(), 5);
    cmbColor_ = Named(new QComboBox(frame1), "cmbColor");
    chkUser_ = Named(new QCheckBox(QStringLiteral("自定义颜色"), frame1), "chkUser");
    txtR_ = NumberBox(frame1, "txtR", QStringLiteral("0"), 4);
    txtG_ = NumberBox(frame1, "txtG", QStringLiteral("0"), 4);
    txtB_ = NumberBox(frame1, "txtB", QStringLiteral("0"), 4);
    // These stay disabled until customColourSwitched enables them while chkUser is ticked.
    for (QLineEdit* box : {txtR_, txtG_, txtB_}) box->setEnabled(false);

    auto* grid = new QGridLayout(frame1);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("文字:"), frame1), 0, 0);
    grid->addWidget(txtText_, 0, 1, 1, 3);
    grid->addWidget(cmdToday_, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("字体:"), frame1), 1, 0);
    grid->addWidget(cmbFont_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("大小:"), frame1), 1, 2, Qt::AlignRight);
    grid->addWidget(txtSize_, 1, 3, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("颜色:"), frame1), 2, 0);
    grid->addWidget(cmbColor_, 2, 1, Qt::AlignLeft);
    auto* custom = new QHBoxLayout;
    custom->setSpacing(4);
    custom->addWidget(chkUser_);
    custom->addWidget(txtR_);
    custom->addWidget(txtG_);
    custom->addWidget(txtB_);
    custom->addStretch(1);
    grid->addLayout(custom, 3, 1, 1, 4);
    grid->setColumnStretch(1, 1);

    auto* frame2 = Named(new QGroupBox(QStringLiteral(" 预览 "), this), "Frame2");
    txtPre_ = Named(new QPlainTextEdit(kDesignText + QLatin1Char('\n'), frame2), "txtPre");
    txtPre_->setMinimumHeight(96);
    txtPre_->setAutoFillBackground(true);
    auto* preview = new QVBoxLayout(frame2);
    preview->setContentsMargins(10, 8, 10, 10);
    preview->addWidget(txtPre_);

    cmdOK_ = Named(new QPushButton(QStringLiteral("确定"), this), "cmdOK");
    cmdOK_->setDefault(true);
    cmdNO_ = Named(new QPushButton(QStringLiteral("取消"), this), "cmdNO");
    cmdNO_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdNO_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(8);
    outer->addWidget(hint);
    outer->addWidget(frame1);
    outer->addWidget(frame2, 1);
    outer->addLayout(buttons);

    for (QLineEdit* box : {txtText_, txtSize_, txtR_, txtG_, txtB_}) SelectAllOnFirstClick(box);

    connect(txtText_, &QLineEdit::textChanged, this, &TextWatermarkDialog::textChanged);
    connect(txtSize_, &QLineEdit::textChanged, this, &TextWatermarkDialog::sizeChanged);
    // activated fires only on picks made by the user, not on setCurrentText, so filling the list
    // never restyles the sample.
    connect(cmbFont_, &QComboBox::activated, this, &TextWatermarkDialog::facePicked);
    // Also only on user picks; fillFromJob calls colourPicked(0) itself.
    connect(cmbColor_, &QComboBox::activated, this, &TextWatermarkDialog::colourPicked);
    connect(chkUser_, &QCheckBox::toggled, this, &TextWatermarkDialog::customColourSwitched);
    for (QLineEdit* box : {txtR_, txtG_, txtB_}) {
        connect(box, &QLineEdit::textChanged, this, &TextWatermarkDialog::componentChanged);
    }
    connect(cmdToday_, &QPushButton::clicked, this, &TextWatermarkDialog::putToday);
    connect(cmdOK_, &QPushButton::clicked, this, &TextWatermarkDialog::confirm);
    // Only the Cancel button runs switchOff; Esc and the close box call reject directly and leave
    // the job as it was.
    connect(cmdNO_, &QPushButton::clicked, this, &TextWatermarkDialog::switchOff);

    ensurePolished();
    // Polished first, so that style metrics count in the size hint that becomes the minimum size.
    setMinimumSize(outer->sizeHint());
}

// The list and boxes are filled in this order; each fill runs the change
// handler of its box, as typing would.
void TextWatermarkDialog::fillFromJob() {
    // The sample gets the design size before the size box is filled, so a job size that
    // sizeChanged refuses leaves this size in place.
    QFont sample = txtPre_->font();
    sample.setPointSizeF(kDesignPoints);
    txtPre_->setFont(sample);

    cmbFont_->addItems(FaceNames());
    cmbFont_->setCurrentText(kDefaultFace);
    // Each setText runs sizeChanged: the design size first, then the job's size, which is ignored
    // when it lies outside (0, kMaxSamplePoints].
    txtSize_->setText(QString::number(kDesignPoints));
    // An empty job text keeps the starting text in both the box and the sample.
    if (!job_.watermarkText.empty()) txtText_->setText(QString::fromStdString(job_.watermarkText));
    // A face that is not listed leaves the default face shown.
    if (!job_.fontName.empty()) cmbFont_->setCurrentText(QString::fromStdString(job_.fontName));
    txtSize_->setText(QString::number(job_.textSize));
    for (int i = 0; i < kPresetColourCount; ++i) cmbColor_->addItem(PresetColourName(i));
    // setCurrentIndex does not emit activated, so colourPicked is called directly to give the
    // sample preset 0.
    cmbColor_->setCurrentIndex(0);
    colourPicked(0);

    // Showing a face never changes the sample; the sample starts in the face
    // the list shows now, so that an untouched dialog previews what OK stores.
    sample = txtPre_->font();
    sample.setFamily(cmbFont_->currentText());
    txtPre_->setFont(sample);
}

// Replaces the sample's whole text, so any edits made directly in the sample are lost.
void TextWatermarkDialog::textChanged(const QString& text) { txtPre_->setPlainText(text); }

void TextWatermarkDialog::sizeChanged(const QString& text) {
    const auto points = NumberFromText(text);
    // Text that NumberFromText refuses, zero, a negative value or anything above the limit leaves
    // the size as it was; "12.5" sets 12.5 points, while "0" or "2000" changes nothing.
    if (!points || *points <= 0 || *points > kMaxSamplePoints) return;
    QFont sample = txtPre_->font();
    sample.setPointSizeF(*points);
    txtPre_->setFont(sample);
}

void TextWatermarkDialog::facePicked(int index) {
    // -1 means there is no item to take a face from.
    if (index < 0) return;
    QFont sample = txtPre_->font();
    sample.setFamily(cmbFont_->itemText(index));
    txtPre_->setFont(sample);
}

void TextWatermarkDialog::colourPicked(int index) {
    // Indices past the presets are ignored, including the custom entry, which is always appended
    // after them.
    if (index < 0 || index >= kPresetColourCount) return;
    setSampleColour(PresetColour(index));
    // A preset replaces the custom colour: the list no longer offers it.
    if (const int custom = cmbColor_->findText(kCustomColourEntry); custom >= 0) cmbColor_->removeItem(custom);
}

void TextWatermarkDialog::customColourSwitched(bool on) {
    // Only enables the boxes; the colour changes once a component is edited.
    for (QLineEdit* box : {txtR_, txtG_, txtB_}) box->setEnabled(on);
}

void TextWatermarkDialog::componentChanged() {
    // Partial or refused components leave the sample's colour as it was.
    const auto colour = CustomColour(txtR_->text(), txtG_->text(), txtB_->text());
    if (!colour) return;
    setSampleColour(*colour);
    // The list names the colour in use: its own entry, or "自定义" while no entry gives it.
    const std::optional<int> preset = PresetColourIndex(*colour);
    const int custom = cmbColor_->findText(kCustomColourEntry);
    if (preset) {
        // setCurrentIndex does not emit activated, so colourPicked does not run again from here.
        cmbColor_->setCurrentIndex(*preset);
        if (custom >= 0) cmbColor_->removeItem(custom);
    } else {
        // findText guards against listing the custom entry twice.
        if (custom < 0) cmbColor_->addItem(kCustomColourEntry);
        cmbColor_->setCurrentText(kCustomColourEntry);
    }
}

void TextWatermarkDialog::setSampleColour(const QColor& colour) {
    // Kept separately because confirm stores this value, not anything read back from the style
    // sheet.
    sampleColour_ = colour;
    // The window's skin is a style sheet, which overrides palettes of every
    // widget under it: only the sample's own style sheet shows its colour.
    const QColor base = Luma(colour) > kLightTextLuma ? kDarkSampleBase : QColor(Qt::white);
    // The object-name selector limits the rule to the sample; white text, for example, gives color
    // #ffffff on background #404040.
    txtPre_->setStyleSheet(QStringLiteral("QPlainTextEdit#txtPre { color: %1; background: %2; }")
                               .arg(colour.name(), base.name()));
}

// Setting the box runs textChanged, so the sample shows the date as well.
void TextWatermarkDialog::putToday() { txtText_->setText(WatermarkDateText(QDate::currentDate())); }

QString TextWatermarkDialog::messageTitle() const {
    // The window that opened the dialog carries the program's title.
    if (parentWidget() && !parentWidget()->window()->windowTitle().isEmpty()) {
        return parentWidget()->window()->windowTitle();
    }
    return QGuiApplication::applicationDisplayName();
}

void TextWatermarkDialog::refuse(QLineEdit* box, const QString& message) {
    // After the modal error, focus returns to the box at fault and the dialog stays open.
    QMessageBox::critical(this, messageTitle(), message);
    box->setFocus();
}

void TextWatermarkDialog::confirm() {
    // Only emptiness is checked here; a size the sample refused means the sample's previous size
    // is the one stored.
    if (txtText_->text().isEmpty()) {
        refuse(txtText_, QStringLiteral("文字不能为空！"));
        return;
    }
    if (txtSize_->text().isEmpty()) {
        refuse(txtSize_, QStringLiteral("文字大小不能为空！"));
        return;
    }

    // The sample holds what is stored: its own text (which may have been
    // edited there), its size rounded halves to even, its colour; the face is
    // the one the list shows.
    const QString text = txtPre_->toPlainText();
    // With the default rounding mode, 10.5 stores 10 and 11.5 stores 12.
    const int size = static_cast<int>(std::nearbyint(txtPre_->font().pointSizeF()));
    const QString face = cmbFont_->currentText();
    job_.watermarkText = text.toStdString();
    job_.textSize = size;
    job_.textColor = ToJobColour(sampleColour_);
    job_.fontName = face.toStdString();

    // The colour goes into the job only; the store keeps text, size and face.
    store_.writeText(key::sText, text);
    store_.writeNumber(key::iSize, size);
    store_.writeText(key::sFont, face);

    Q_EMIT textSizeConfirmed(QString::number(size));
    accept();
}

void TextWatermarkDialog::switchOff() {
    // Only the text is cleared; the job's face, size and colour stay as they were.
    job_.watermarkText.clear();
    Q_EMIT textWatermarkSwitchedOff();
    reject();
}

}  // namespace zamo
