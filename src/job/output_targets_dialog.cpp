/*
 * Shows a modal editor over a copy of the job, draft_, with one table row per output target and a
 * group of boxes for the chosen target. Each box and list writes into draft_ through SetTargetKey
 * or SetTargetSizeMode. Refused texts are kept in refused_ by key and shown in lblMessage_
 * together with TargetsError's judgement of all targets. Filling done by the code is fenced by
 * filling_ and signal blockers so that only user edits reach the handlers, and each accepted
 * change refreshes its row and emits draftChanged. chosenTarget reads the chosen target from the
 * table's selection, and OK will not close the dialog while a fault remains.
 */
#include "job/output_targets_dialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

#include "batch/output_targets.h"
#include "engine/fit_geometry.h"
#include "engine/save_picture.h"
#include "job/first_click_select.h"
#include "job/job_panel_rules.h"
#include "job/output_target_rules.h"
#include "platform/button_painter.h"

namespace zamo {
namespace {

// Sets the object name and hands the widget back, so creating and naming a widget fit in one
// expression.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* NumberBox(QWidget* parent, const char* name, int digits) {
    auto* box = Named(new QLineEdit(parent), name);
    // Wide enough for `digits` zero characters in the box's font plus 16 pixels, for example six
    // digits for the size boxes.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 16);
    SelectAllOnFirstClick(box);
    return box;
}

QStringList RowTexts(const TargetRow& row) {
    // The order matches TargetColumnTitles, so texts[c] belongs under title c.
    return {row.size, row.crop, row.format, row.quality, row.budget, row.sharpen, row.folder};
}

}  // namespace

OutputTargetsDialog::OutputTargetsDialog(const JobSettings& job, int chosen, QWidget* parent)
    : QDialog(parent), draft_(job) {
    setObjectName(QStringLiteral("frmTargets"));
    setWindowTitle(QStringLiteral("输出规格"));
    setModal(true);
    // Controls must exist before ConnectControls wires them and before ShowTargets fills them.
    BuildControls();
    InstallButtonPainter(this);
    ConnectControls();
    // ShownTarget selects the requested target, the first one when `chosen` is out of range, or
    // none for a job without targets; ShowTargets then fills the boxes through ShowChosen.
    ShowTargets(ShownTarget(draft_, chosen));
}

void OutputTargetsDialog::BuildControls() {
    auto* hint = Named(new QLabel(QStringLiteral("每张图片按下列每个规格各保存一次，存入输出目录中的子文件夹。"
                                                 "规格未设置的项与主设置相同。"),
                                  this),
                       "Label1");
    hint->setWordWrap(true);

    lstTargets_ = Named(new QTableWidget(0, int(TargetColumnTitles().size()), this), "lstTargets");
    lstTargets_->setHorizontalHeaderLabels(TargetColumnTitles());
    lstTargets_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstTargets_->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTargets_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTargets_->verticalHeader()->setVisible(false);
    // Columns follow their texts; the table is wide enough for a target's usual ones.
    lstTargets_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lstTargets_->horizontalHeader()->setStretchLastSection(true);
    // Sample texts for the widest values each column is expected to hold; the table's minimum
    // width is sized to these, not to the current rows.
    const TargetRow widest{QStringLiteral("16383×16383"), QStringLiteral("裁剪"),   QStringLiteral("AVIF"),
                           QStringLiteral("100"),          QStringLiteral("99999 KB"), QStringLiteral("不锐化"),
                           QStringLiteral("target10")};
    // The width is both frame edges plus the scroll bar plus, for each column, the wider of its
    // title and its sample with 16 added.
    int tableWidth = 2 * lstTargets_->frameWidth() + lstTargets_->verticalScrollBar()->sizeHint().width();
    const QStringList titles = TargetColumnTitles(), samples = RowTexts(widest);
    for (int c = 0; c < titles.size(); ++c)
        tableWidth += std::max(lstTargets_->horizontalHeader()->fontMetrics().horizontalAdvance(titles[c]),
                               lstTargets_->fontMetrics().horizontalAdvance(samples[c])) + 16;
    lstTargets_->setMinimumWidth(tableWidth);
    // The table is made about eight text lines high.
    lstTargets_->setMinimumHeight(lstTargets_->fontMetrics().height() * 8);
    cmdAddTarget_ = Named(new QPushButton(QStringLiteral("添加"), this), "cmdAddTarget");
    cmdDelTarget_ = Named(new QPushButton(QStringLiteral("删除"), this), "cmdDelTarget");
    // Add and Delete are not auto-default, so Enter in a box goes to cmdOK_, the default button.
    for (QPushButton* b : {cmdAddTarget_, cmdDelTarget_}) b->setAutoDefault(false);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(cmdAddTarget_);
    listButtons->addWidget(cmdDelTarget_);
    listButtons->addStretch(1);
    auto* list = new QHBoxLayout;
    list->addWidget(lstTargets_, 1);
    list->addLayout(listButtons);

    auto* frame = Named(new QGroupBox(QStringLiteral("所选规格"), this), "Frame1");
    editors_ = frame;
    txtFolder_ = Named(new QLineEdit(frame), "txtFolder");
    txtFolder_->setMinimumWidth(txtFolder_->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('0'))));
    SelectAllOnFirstClick(txtFolder_);
    cmbTargetSize_ = Named(new QComboBox(frame), "cmbTargetSize");
    // Presets are added until SizePresetFor yields nothing, so a combo index equals its size mode;
    // ShowChosen relies on this when it sets the index from sizeMode.
    for (int i = 0; const auto preset = SizePresetFor(i); ++i) cmbTargetSize_->addItem(preset->entry);
    txtTargetW_ = NumberBox(frame, "txtTargetW", 6);
    txtTargetH_ = NumberBox(frame, "txtTargetH", 6);
    chkCrop_ = Named(new QCheckBox(QStringLiteral("裁剪到目标比例(不选则拉伸)"), frame), "chkCrop");
    cmbTargetFormat_ = Named(new QComboBox(frame), "cmbTargetFormat");
    // The format entries are kOutputFormats' texts, and ShowChosen later selects one by matching
    // the outputFormat text.
    for (const char* format : kOutputFormats) cmbTargetFormat_->addItem(QString::fromLatin1(format));
    txtQuality_ = NumberBox(frame, "txtQuality", 4);
    txtMaxKB_ = NumberBox(frame, "txtMaxKB", 8);
    cmbSharpen_ = Named(new QComboBox(frame), "cmbSharpen");
    // The entry index equals the sharpen value, which ShowChosen's setCurrentIndex relies on.
    cmbSharpen_->addItems(SharpenEntries());

    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    auto label = [frame](const char* text) { return new QLabel(QString::fromUtf8(text), frame); };
    // Caption (none: the control alone), control, row, column, columns spanned.
    const struct {
        const char* caption;
        QWidget* control;
        int row, column, span;
    } cells[] = {
        {"文件夹:", txtFolder_, 0, 0, 5},   {"尺寸:", cmbTargetSize_, 1, 0, 1},
        {"宽度:", txtTargetW_, 1, 2, 1},    {"高度:", txtTargetH_, 1, 4, 1},
        {nullptr, chkCrop_, 2, 0, 5},       {"格式:", cmbTargetFormat_, 3, 0, 1},
        {"质量:", txtQuality_, 3, 2, 1},    {"锐化:", cmbSharpen_, 3, 4, 1},
    };
    // Each caption sits in its cell's column and the control one column to its right; captions in
    // later columns are right-aligned against their control, so width's caption is in column 2 and
    // its box in column 3.
    for (const auto& cell : cells) {
        if (cell.caption) grid->addWidget(label(cell.caption), cell.row, cell.column, cell.column ? Qt::AlignRight : Qt::Alignment());
        grid->addWidget(cell.control, cell.row, cell.column + 1, 1, cell.span);
    }
    // The budget row is built separately because its box is followed by a unit text and a stretch,
    // all in one nested layout across columns 1 to 5.
    grid->addWidget(label("大小上限:"), 4, 0);
    auto* budget = new QHBoxLayout;
    budget->addWidget(txtMaxKB_);
    budget->addWidget(label("KB (0 为不限)"));
    budget->addStretch(1);
    grid->addLayout(budget, 4, 1, 1, 5);
    // Column 1, which holds the first control of each row, takes the spare width.
    grid->setColumnStretch(1, 1);

    lblMessage_ = Named(new QLabel(this), "lblMessage");
    lblMessage_->setWordWrap(true);
    lblMessage_->setStyleSheet(QStringLiteral("color: #c00000;"));
    lblSize_ = Named(new QLabel(this), "lblSize");

    auto* box = new QDialogButtonBox(this);
    // The button box's own accepted and rejected signals are not connected in this file; the
    // buttons are wired directly in ConnectControls, so OK goes through the overridden accept.
    cmdOK_ = Named(box->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole), "cmdOK");
    cmdNO_ = Named(box->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole), "cmdNO");
    cmdOK_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    // lblSize_ shares the bottom row with the buttons and takes its spare width.
    buttons->addWidget(lblSize_, 1);
    buttons->addWidget(box);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(8);
    outer->addWidget(hint);
    outer->addLayout(list, 1);
    outer->addWidget(frame);
    outer->addWidget(lblMessage_);
    outer->addLayout(buttons);
}

void OutputTargetsDialog::ConnectControls() {
    // Selections made while the table is being filled are ignored, because ShowTargets calls
    // ShowChosen itself afterwards.
    connect(lstTargets_, &QTableWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        ShowChosen();
        Q_EMIT draftChanged();
    });
    connect(cmdAddTarget_, &QPushButton::clicked, this, [this] {
        // The new target copies the chosen target's keys, or none when nothing is chosen, and is
        // selected; its folder box is focused with the text selected so the generated name can be
        // typed over.
        ShowTargets(AddTarget(draft_, chosenTarget()));
        txtFolder_->setFocus();
        txtFolder_->selectAll();
        Q_EMIT draftChanged();
    });
    connect(cmdDelTarget_, &QPushButton::clicked, this, [this] {
        const int index = chosenTarget();
        if (index < 0) return;
        RemoveTarget(draft_, index);
        // The row at the deleted index stays chosen, or else the new last row: deleting row 2 of 3
        // selects row 1, and deleting the only target gives -1, with no selection.
        ShowTargets(std::min(index, int(draft_.targets.size()) - 1));
        Q_EMIT draftChanged();
    });

    // Line edits are wired through EditKey, which listens to textEdited, so setText during filling
    // triggers nothing.
    EditKey(txtFolder_, kTargetFolderKey);
    EditKey(txtTargetW_, "width");
    EditKey(txtTargetH_, "height");
    EditKey(txtQuality_, "jpegQuality");
    EditKey(txtMaxKB_, "maxKB");
    connect(cmbTargetSize_, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (filling_ || chosenTarget() < 0) return;
        SetTargetSizeMode(draft_, chosenTarget(), mode);
        // The preset has just rewritten width and height, so earlier refusals of those boxes no
        // longer apply.
        refused_.remove(QStringLiteral("width"));
        refused_.remove(QStringLiteral("height"));
        ShowChosen();  // the boxes take the preset's size
        // No error is passed, because SetTargetSizeMode reports none; Edited then refreshes the
        // row and emits draftChanged.
        Edited("sizeMode", std::nullopt);
    });
    connect(chkCrop_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_ || chosenTarget() < 0) return;
        // Crop is stored as 1 or 0.
        Edited("cropToFit", SetTargetKey(draft_, chosenTarget(), "cropToFit", on ? QStringLiteral("1") : QStringLiteral("0")));
    });
    connect(cmbTargetFormat_, &QComboBox::currentTextChanged, this, [this](const QString& format) {
        if (filling_ || chosenTarget() < 0) return;
        Edited("outputFormat", SetTargetKey(draft_, chosenTarget(), "outputFormat", format));
    });
    connect(cmbSharpen_, &QComboBox::currentIndexChanged, this, [this](int level) {
        if (filling_ || chosenTarget() < 0) return;
        Edited("sharpen", SetTargetKey(draft_, chosenTarget(), "sharpen", QString::number(level)));
    });
    connect(cmdOK_, &QPushButton::clicked, this, &OutputTargetsDialog::accept);
    connect(cmdNO_, &QPushButton::clicked, this, &OutputTargetsDialog::reject);
}

void OutputTargetsDialog::EditKey(QLineEdit* box, const char* key) {
    connect(box, &QLineEdit::textEdited, this, [this, key](const QString& text) {
        // textEdited fires only when the user types, so no filling_ check is needed, only the
        // check for a chosen target.
        if (chosenTarget() < 0) return;
        Edited(key, SetTargetKey(draft_, chosenTarget(), key, text));
    });
}

// After a box wrote (or failed to write) `key` of the chosen target.
void OutputTargetsDialog::Edited(const char* key, const std::optional<QString>& error) {
    // The refused text stays in the box but not in draft_, which keeps the last accepted value for
    // the key.
    if (error) {
        refused_.insert(QString::fromLatin1(key), *error);
    } else {
        refused_.remove(QString::fromLatin1(key));
        ShowRow(chosenTarget());
        // Quality means nothing to PNG, GIF, TIFF and BMP.
        txtQuality_->setEnabled(FormatHasQuality(PreviewJob(draft_, chosenTarget()).outputFormat));
        Q_EMIT draftChanged();
    }
    // The message is refreshed in both cases, because clearing one refusal can bring another
    // refusal or TargetsError's message forward.
    ShowMessage();
}

// The first refused value, else the fault of the targets as a whole.
std::optional<QString> OutputTargetsDialog::Fault() const {
    // Refusals of single boxes come before TargetsError's judgement of all targets together, such
    // as of their folders.
    if (!refused_.isEmpty()) return refused_.first();
    if (const auto error = TargetsError(draft_.targets)) return QString::fromStdString(*error);
    return std::nullopt;
}

void OutputTargetsDialog::ShowMessage() {
    const auto fault = Fault();
    // When there is no fault, the label is cleared.
    lblMessage_->setText(fault ? QStringLiteral("【错误提示】") + *fault : QString());
}

void OutputTargetsDialog::ShowTargets(int select) {
    // filling_ keeps the selection handler quiet while rows are rebuilt and reselected, and
    // ShowChosen runs once at the end.
    filling_ = true;
    lstTargets_->setRowCount(int(draft_.targets.size()));
    for (int i = 0; i < int(draft_.targets.size()); ++i) ShowRow(i);
    lstTargets_->clearSelection();
    // A negative index leaves no row selected, which disables the editors.
    if (select >= 0) lstTargets_->selectRow(select);
    filling_ = false;
    ShowChosen();
}

void OutputTargetsDialog::ShowRow(int index) {
    if (index < 0 || index >= lstTargets_->rowCount()) return;
    const QStringList texts = RowTexts(TargetRowFor(draft_, index));
    for (int column = 0; column < texts.size(); ++column) {
        QTableWidgetItem* item = lstTargets_->item(index, column);
        // Rows added by setRowCount have no items yet, while existing items are reused.
        if (!item) {
            item = new QTableWidgetItem;
            lstTargets_->setItem(index, column, item);
        }
        item->setText(texts[column]);
    }
}

// The boxes show the chosen target's values.
void OutputTargetsDialog::ShowChosen() {
    const int index = chosenTarget();
    // The boxes are about to show draft_'s values, so refusals of earlier typed texts no longer
    // match anything on screen.
    refused_.clear();
    editors_->setEnabled(index >= 0);
    cmdDelTarget_->setEnabled(index >= 0);
    filling_ = true;
    // Blockers stop the combos and the checkbox from sending change signals while their values are
    // set; setText on the line edits emits no textEdited in any case.
    const QSignalBlocker blockSize(cmbTargetSize_), blockFormat(cmbTargetFormat_), blockSharpen(cmbSharpen_),
        blockCrop(chkCrop_);
    if (index < 0) {
        for (QLineEdit* box : {txtFolder_, txtTargetW_, txtTargetH_, txtQuality_, txtMaxKB_}) box->clear();
        lblSize_->clear();
    } else {
        const JobSettings shown = PreviewJob(draft_, index);
        txtFolder_->setText(TargetValueText(draft_, index, kTargetFolderKey));
        cmbTargetSize_->setCurrentIndex(shown.sizeMode);
        // A box the preset fixes shows the preset's size, as the job panel's boxes do.
        const auto preset = SizePresetFor(shown.sizeMode);
        // A box is editable only when a preset exists and leaves that side free; with no preset,
        // both boxes show the target's values but stay disabled.
        const bool widthFree = preset && preset->widthEnabled, heightFree = preset && preset->heightEnabled;
        // A side that the preset fixes shows the preset's text rather than the stored value.
        txtTargetW_->setText(widthFree || !preset ? TargetValueText(draft_, index, "width") : preset->width);
        txtTargetH_->setText(heightFree || !preset ? TargetValueText(draft_, index, "height") : preset->height);
        txtTargetW_->setEnabled(widthFree);
        txtTargetH_->setEnabled(heightFree);
        chkCrop_->setChecked(shown.cropToFit);
        chkCrop_->setEnabled(ModeMayCrop(shown.sizeMode));
        cmbTargetFormat_->setCurrentText(QString::fromStdString(shown.outputFormat));
        // Quality, budget and folder are shown through TargetValueText, which falls back to the
        // job's value when the target names none.
        txtQuality_->setText(TargetValueText(draft_, index, "jpegQuality"));
        txtQuality_->setEnabled(FormatHasQuality(shown.outputFormat));
        txtMaxKB_->setText(TargetValueText(draft_, index, "maxKB"));
        cmbSharpen_->setCurrentIndex(shown.sharpen);
    }
    filling_ = false;
    ShowMessage();
}

int OutputTargetsDialog::chosenTarget() const {
    const QList<QTableWidgetSelectionRange> ranges = lstTargets_->selectedRanges();
    if (ranges.isEmpty()) return -1;
    // Only the first selected range counts, and a row beyond draft_'s targets yields -1.
    const int row = ranges.first().topRow();
    return row < int(draft_.targets.size()) ? row : -1;
}

// With nothing chosen, the size figure is blanked whatever text arrives.
void OutputTargetsDialog::ShowSizeText(const QString& text) { lblSize_->setText(chosenTarget() < 0 ? QString() : text); }

void OutputTargetsDialog::accept() {
    // OK is refused while any fault remains; Cancel goes through reject and closes without this
    // check.
    if (const auto fault = Fault()) {
        QMessageBox::warning(this, windowTitle(), *fault);
        return;
    }
    QDialog::accept();
}

}  // namespace zamo
