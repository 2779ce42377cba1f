// The job panel's top band (size, border, watermark switches and positions,
// names, format, output folder), the boxes bound to job fields and the showing
// of a job set elsewhere; the tool bars over the preview are in
// job_panel_tool_bars.cpp.

#include "job/job_panel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>

#include "batch/job_fields.h"
#include "engine/save_picture.h"
#include "job/border_list.h"
#include "job/color_matrix_panel.h"
#include "job/field_box.h"
#include "job/first_click_select.h"
#include "job/job_panel_rules.h"
#include "job/text_watermark_dialog.h"
#include "platform/desktop_open.h"
#include "platform/twips.h"

namespace zamo {
namespace {

// Shown when a custom position is picked, just before placing the watermark is asked for.
const QString kPlaceTip = QStringLiteral("【提示】按住鼠标左键拖动红色圆块即可调整位置,方向键微调。");
const QString kNoText = QStringLiteral("文字水印:无");
const QString kNoImage = QStringLiteral("图片水印:无");

// Shows a tip on every click into a widget.
class ClickTip : public QObject {
public:
    // The filter is a child of the widget, so it is deleted with it.
    ClickTip(QWidget* widget, QString tip, JobPanel* panel) : QObject(widget), tip_(std::move(tip)), panel_(panel) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) Q_EMIT panel_->tipRequested(tip_);
        // The press is never consumed, so the widget still gets its click after the tip is sent.
        return false;
    }

private:
    QString tip_;
    JobPanel* panel_;
};

// Captions get an empty object name; rectangles are QRect values in twips, as left, top, width and
// height.
QLabel* Caption(QWidget* parent, const QString& text, QRect twips) {
    return MakeControl<QLabel>(parent, QString(), twips, text);
}

// A list box's drop-down is at least as wide as its longest entry, however
// narrow the box itself is.
void FitDropDown(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const int entries = view->sizeHintForColumn(0);
    // The widest entry plus the view's frame on both sides and a vertical scroll bar's width, so
    // the longest entry is not cut when the list scrolls.
    view->setMinimumWidth(entries + 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width());
    // What the closed box shows may still be cut: the tooltip holds the whole entry.
    box->setToolTip(box->currentText());
    QObject::connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip);
}

}  // namespace

JobPanel::JobPanel(JobModel& model, SettingsStore& store, QString programFolder, const JobPanelFrames& frames,
                   QObject* parent)
    : QObject(parent), model_(model), store_(store), programFolder_(std::move(programFolder)),
      previewBox_(frames.preview) {
    // The band and tool bars must be built first: the Connect calls and BindFieldBoxes use the
    // widgets and tool buttons they create.
    BuildBand(frames);
    BuildToolBars(frames);
    mXYPos_ = MakeAction("mXYPos");
    mPBW_ = MakeAction("mPBW");
    mOptDP_ = MakeAction("mOptDP");
    mOptMH_ = MakeAction("mOptMH");
    for (int i = 0; i < 3; ++i) mPCR_[i] = MakeAction(QStringLiteral("mPCR_%1").arg(i).toLatin1().constData());
    // Only modes 0 and 2 to 6 get an action; there is none for mode 1.
    for (int mode : {0, 2, 3, 4, 5, 6}) mPRT_[mode] = MakeAction(QStringLiteral("mPRT_%1").arg(mode).toLatin1().constData());
    // The matrix panel is a child of the preview box and is shown over it.
    matrixPanel_ = new ColorMatrixPanel(model_, previewBox_);
    connect(matrixPanel_, &ColorMatrixPanel::helpRequested, this,
            [this] { OpenWebPage(QDir(programFolder_).filePath(QStringLiteral("web/matrix.html"))); });

    BindFieldBoxes();
    ConnectSize();
    ConnectBorder();
    ConnectWatermarks();
    ConnectPlacement();
    ConnectMirroredBars();
    ConnectRotation();
    ConnectColour();
    ConnectOutput();
    ConnectTips();
    connect(&model_, &JobModel::changed, this, [this] {
        // Edits made through this panel's own Edit set ownEdit_, so only changes from elsewhere
        // rewrite the controls; a box being typed in is not reset under the caret.
        if (!ownEdit_) ShowJob(model_.job());
    });
}

QAction* JobPanel::MakeAction(const char* name) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    // Every action is kept in actions_ and owned by the panel.
    actions_.append(action);
    return action;
}

void JobPanel::BuildBand(const JobPanelFrames& f) {
    QWidget* p = f.size;
    // The size list takes the band's whole width: closed, it shows its longest entry whole.
    cmbSize_ = MakeControl<QComboBox>(p, QStringLiteral("cmbSize"), {30, 120, 1590, 330});
    Caption(p, QStringLiteral("宽度:"), {60, 600, 540, 300});
    txtW_ = MakeControl<QLineEdit>(p, QStringLiteral("txtW"), {600, 570, 750, 330}, QStringLiteral("500"));
    Caption(p, QStringLiteral("高度:"), {60, 1020, 540, 300});
    txtH_ = MakeControl<QLineEdit>(p, QStringLiteral("txtH"), {600, 990, 750, 330}, QStringLiteral("0"));
    // The height box starts disabled; ShowJob and the size list enable each box as the chosen
    // preset allows.
    txtH_->setEnabled(false);

    p = f.marks;
    Caption(p, QStringLiteral("边框:"), {90, 150, 600, 300});
    cmbBK_ = MakeControl<QComboBox>(p, QStringLiteral("cmbBK"), {690, 120, 1950, 330});
    // The position lists are as wide as "自定义" needs; the switches and
    // captions before them give up the room they did not use.
    chkInfoTxt_ = MakeControl<QCheckBox>(p, QStringLiteral("chkInfoTxt"), {90, 585, 1110, 300}, QStringLiteral("文字水印"));
    Caption(p, QStringLiteral("位置:"), {1215, 585, 435, 300});
    cmbPos_ = MakeControl<QComboBox>(p, QStringLiteral("cmbPos"), {1650, 555, 1035, 330});
    chkInfoImg_ = MakeControl<QCheckBox>(p, QStringLiteral("chkInfoImg"), {90, 1020, 1110, 300}, QStringLiteral("图片水印"));
    Caption(p, QStringLiteral("位置:"), {1215, 1020, 435, 300});
    cmbPosImg_ = MakeControl<QComboBox>(p, QStringLiteral("cmbPosImg"), {1650, 990, 1035, 330});
    // The position lists stay disabled until their watermark has content.
    cmbPos_->setEnabled(false);
    cmbPosImg_->setEnabled(false);

    p = f.output;
    chkRM_ = MakeControl<QCheckBox>(p, QStringLiteral("chkRM"), {90, 150, 900, 300}, QStringLiteral("改名:"));
    txtFileName_ = MakeControl<QLineEdit>(p, QStringLiteral("txtFileName"), {990, 120, 1560, 330}, QStringLiteral("Zamo_"));
    // The prefix box follows the rename switch, which ConnectOutput and ShowJob keep in step.
    txtFileName_->setEnabled(false);
    // "+ [digits] 位数字": the box sits between the two halves of the caption.
    Caption(p, QStringLiteral("+"), {990, 540, 180, 300});
    txtNum_ = MakeControl<QLineEdit>(p, QStringLiteral("txtNum"), {1170, 510, 390, 330}, QStringLiteral("4"));
    Caption(p, QStringLiteral("位数字"), {1590, 540, 960, 300});
    Caption(p, QStringLiteral("格式:"), {90, 585, 600, 300});
    cmbEncode_ = MakeControl<QComboBox>(p, QStringLiteral("cmbEncode"), {90, 930, 900, 330});
    chkFtp_ = MakeControl<QCheckBox>(p, QStringLiteral("chkFtp"), {90, 1260, 1800, 270}, QStringLiteral("上传到互联网"));
    cmdODir_ = MakeControl<QPushButton>(p, QStringLiteral("cmdODir"), {1650, 960, 930, 450}, QStringLiteral("输出目录"));
    // The switches keep the tint of their band whatever the skin.
    chkInfoTxt_->setStyleSheet(QStringLiteral("background: rgb(232,240,251);"));
    chkInfoImg_->setStyleSheet(QStringLiteral("background: rgb(232,240,251);"));
    chkRM_->setStyleSheet(QStringLiteral("background: rgb(224,235,251);"));
    chkFtp_->setStyleSheet(QStringLiteral("background: rgb(224,235,250);"));

    p = f.status;
    lOut_ = MakeControl<QLabel>(p, QStringLiteral("lOut"), {90, 90, 6000, 300}, QStringLiteral("输出目录:未设置"));
    lSY_ = MakeControl<QLabel>(p, QStringLiteral("lSY"), {90, 450, 6000, 300}, kNoImage);
    lTxt_ = MakeControl<QLabel>(p, QStringLiteral("lTxt"), {90, 810, 6000, 300}, kNoText);
}

void JobPanel::Edit(JobChange what, const std::function<void(JobSettings&)>& edit) {
    // The model emits changed inside model_.Edit, while ownEdit_ is still true; the rollback then
    // restores the former value, so a nested edit leaves it as it found it.
    const QScopedValueRollback<bool> own(ownEdit_, true);
    model_.Edit(what, edit);
}

void JobPanel::ReportOutOfRange(JobKey key, const QString& text) {
    const QString tip = OutOfRangeTip(key, text);
    // Only a number outside the field's range gives a tip; text that is no number stays silent.
    if (!tip.isEmpty()) Q_EMIT tipRequested(tip);
}

void JobPanel::BindFieldBoxes() {
    // Each row binds a box to its field, the kind of change it announces, and what refused text
    // does to the job.
    fieldBoxes_ = {
        {txtW_, JobKey::width, JobChange::Size, RefusedText::Zero},
        {txtH_, JobKey::height, JobChange::Size, RefusedText::Zero},
        {txtAlpha_, JobKey::watermarkOpacity, JobChange::Image, RefusedText::Keep},
        {txtSize_, JobKey::textSize, JobChange::Text, RefusedText::Keep},
        {txtXp_, JobKey::pictureStartX, JobChange::Placement, RefusedText::Keep},
        {txtYp_, JobKey::pictureStartY, JobChange::Placement, RefusedText::Keep},
        // Text that is no number names the pictures without digits, as the run always took it.
        {txtNum_, JobKey::digits, JobChange::Output, RefusedText::ZeroUnlessNumber},
    };
    for (const FieldBoxRow& row : fieldBoxes_) {
        // The row is copied into the lambda, so each box's handler keeps its own key and change
        // kind.
        connect(row.box, &QLineEdit::textChanged, this, [this, row](const QString& text) {
            QString tip;
            Edit(row.change, [&](JobSettings& job) { tip = ApplyBoxText(row.key, row.refused, text, job); });
            // The mirrored bars are redrawn here because ShowJob is skipped for the panel's own
            // edits.
            ShowMirroredBars(model_.job());
            // An open size box gives the one range that the preview and the start button give.
            if (row.key == JobKey::width || row.key == JobKey::height) {
                // For width and height the size message replaces the range tip; a disabled size
                // box gives no tip at all.
                const QString message = row.box->isEnabled() ? SizeBoxMessage(row.key, text) : QString();
                tip = message.isEmpty() ? QString() : QStringLiteral("【错误提示】") + message;
            }
            if (!tip.isEmpty()) Q_EMIT tipRequested(tip);
        });
    }
}

void JobPanel::FillChoices() {
    const QStringList positions = {QStringLiteral("右下"), QStringLiteral("左下"), QStringLiteral("左上"),
                                   QStringLiteral("右上"), QStringLiteral("居中"), QStringLiteral("自定义")};
    // Only the position lists are blocked: filling the others runs their handlers, and ShowJob at
    // the end matches every control to the model's job.
    for (QComboBox* box : {cmbPos_, cmbPosImg_}) {
        const QSignalBlocker block(box);
        box->addItems(positions);
        // Index -1 leaves no position shown until ShowJob sets the job's one.
        box->setCurrentIndex(-1);
    }
    for (const char* format : kOutputFormats) cmbEncode_->addItem(QString::fromLatin1(format));
    cmbEncode_->setCurrentIndex(0);
    // SizePresetFor gives no preset past the last one, which ends the loop.
    for (int i = 0; SizePresetFor(i); ++i) cmbSize_->addItem(SizePresetFor(i)->entry);
    cmbSize_->setCurrentIndex(0);
    cmbBK_->addItems(BorderListEntries(QDir(programFolder_).filePath(QStringLiteral("bk"))));
    cmbBK_->setCurrentIndex(0);
    // Must run after the lists are filled, since it measures their entries.
    for (QComboBox* box : {cmbSize_, cmbBK_, cmbPos_, cmbPosImg_, cmbEncode_}) FitDropDown(box);
    ShowJob(model_.job());
}

void JobPanel::ShowOutputFolder() {
    // shownOutputFolder_ records what the label shows, so ShowJob rewrites the label only when the
    // folder changed.
    shownOutputFolder_ = model_.job().outputFolder;
    lOut_->setText(QStringLiteral("输出文件夹:") + QString::fromStdString(shownOutputFolder_));
}

QString JobPanel::widthText() const { return txtW_->text(); }
QString JobPanel::heightText() const { return txtH_->text(); }
int JobPanel::sizeEntryCount() const { return cmbSize_->count(); }

void JobPanel::FocusWidth() {
    txtW_->setFocus();
    txtW_->selectAll();
}

void JobPanel::FocusHeight() {
    txtH_->setFocus();
    txtH_->selectAll();
}

// Shows a job that was set from elsewhere: every control that holds a setting.
void JobPanel::ShowJob(const JobSettings& job) {
    {
        const QSignalBlocker block(cmbSize_);
        // Blocked so that showing a preset does not run ConnectSize's handler, which would
        // overwrite width and height with the preset's texts.
        cmbSize_->setCurrentIndex(job.sizeMode);
    }
    for (const FieldBoxRow& row : fieldBoxes_) {
        // A box whose text already means the value is left alone, so a half-typed "35." and its
        // caret survive.
        if (BoxShowsField(row.key, row.box->text(), job)) continue;
        const QSignalBlocker block(row.box);
        row.box->setText(FieldBoxText(row.key, job));
    }
    ShowMirroredBars(job);
    // The preset decides which size boxes are open; a mode with no preset leaves them as they
    // were.
    if (const auto preset = SizePresetFor(job.sizeMode)) {
        txtW_->setEnabled(preset->widthEnabled);
        txtH_->setEnabled(preset->heightEnabled);
    }
    {
        const QSignalBlocker block(cmbBK_);
        // completeBaseName drops the folder and the last extension, giving the name the list shows
        // for that frame.
        const QString border = QFileInfo(QString::fromStdString(job.borderFile)).completeBaseName();
        // findText gives -1 for a frame not in the list, which max turns into entry 0.
        const int index = HasBorder(job) ? cmbBK_->findText(border) : 0;
        // A frame from elsewhere stays in use while the list shows none.
        cmbBK_->setCurrentIndex(std::max(0, index));
        // The more-borders entry goes back to this index after opening its page.
        lastBorderIndex_ = cmbBK_->currentIndex();
    }
    // A switch may be on while its label says none: label and position list need both the switch
    // and some content.
    const bool textOn = job.textWatermark && !job.watermarkText.empty();
    const bool imageOn = job.imageWatermark && !job.watermarkImage.empty();
    for (auto [box, on] : {std::pair{chkInfoTxt_, job.textWatermark}, std::pair{chkInfoImg_, job.imageWatermark}}) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    lTxt_->setText(textOn ? TextWatermarkLabel(QString::fromStdString(job.watermarkText)) : kNoText);
    lSY_->setText(imageOn ? ImageWatermarkLabel(QString::fromStdString(job.watermarkImage)) : kNoImage);
    for (auto [box, index, on] : {std::tuple{cmbPos_, job.textPosition, textOn},
                                  std::tuple{cmbPosImg_, job.imagePosition, imageOn}}) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
        box->setEnabled(on);
    }
    {
        const QSignalBlocker blockCheck(chkRM_), blockName(txtFileName_), blockFormat(cmbEncode_), blockFtp(chkFtp_);
        chkRM_->setChecked(job.rename);
        txtFileName_->setEnabled(job.rename);
        // Compared first so that setText does not move the caret of a prefix being typed.
        if (txtFileName_->text().toStdString() != job.renamePrefix)
            txtFileName_->setText(QString::fromStdString(job.renamePrefix));
        cmbEncode_->setCurrentText(QString::fromStdString(job.outputFormat));
        chkFtp_->setChecked(job.upload);
    }
    if (shownOutputFolder_ != job.outputFolder) ShowOutputFolder();
    ShowRotation(job.rotationMode);
}

void JobPanel::ConnectSize() {
    connect(cmbSize_, &QComboBox::currentIndexChanged, this, [this](int index) {
        const std::optional<SizePreset> preset = SizePresetFor(index);
        if (!preset) return;
        // Both boxes are disabled while the preset's texts are written, so their handlers give no
        // size error for the passing values; the sizeMode edit comes before those texts.
        txtW_->setEnabled(false);
        txtH_->setEnabled(false);
        Edit(JobChange::Size, [&](JobSettings& job) { job.sizeMode = index; });
        txtW_->setText(preset->width);
        txtH_->setText(preset->height);
        txtW_->setEnabled(preset->widthEnabled);
        txtH_->setEnabled(preset->heightEnabled);
        if (!preset->tip.isEmpty()) Q_EMIT tipRequested(preset->tip);
        if (index == kFitBorder) {
            // A count above 2 means at least one frame beside the two fixed entries; the first
            // frame is picked only when none is chosen.
            if (cmbBK_->currentIndex() == 0 && cmbBK_->count() > 2) cmbBK_->setCurrentIndex(1);
        } else if (index == kCustomSize) {
            FocusWidth();
        }
    });
}

void JobPanel::ConnectBorder() {
    connect(cmbBK_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // -1 comes when the list is cleared and has no entry.
        if (index < 0) return;
        if (cmbBK_->itemText(index) == kMoreBordersEntry) {
            OpenWebPage(QDir(programFolder_).filePath(QStringLiteral("web/borders.html")));
            const QSignalBlocker block(cmbBK_);
            cmbBK_->setCurrentIndex(lastBorderIndex_);  // the border in use stays chosen
            return;
        }
        lastBorderIndex_ = index;
        // Entry 0 is the no-border entry and gives an empty file name.
        const std::string file =
            index == 0 ? std::string()
                       : QDir(programFolder_).filePath(QStringLiteral("bk/") + cmbBK_->itemText(index) + QStringLiteral(".png")).toStdString();
        Edit(JobChange::Border, [&](JobSettings& job) { job.borderFile = file; });
        Q_EMIT tipRequested(QStringLiteral("【提示】滚动鼠标滚轮可以选择不同的边框。"));
    });
}

void JobPanel::OpenTextWatermarkDialog() {
    // The dialog works on a copy; the model gets the result once, after exec, and only when it
    // differs.
    JobSettings draft = model_.job();
    TextWatermarkDialog dialog(draft, store_, previewBox_->window());
    bool switchedOff = false;
    connect(&dialog, &TextWatermarkDialog::textWatermarkSwitchedOff, this, [&] { switchedOff = true; });
    dialog.exec();
    if (switchedOff) draft.textWatermark = false;
    // Replace goes to the model directly, not through Edit, so ownEdit_ is false and ShowJob
    // redraws the panel.
    model_.Replace(draft, JobChange::Text);
}

void JobPanel::ConnectWatermarks() {
    connect(chkInfoTxt_, &QCheckBox::toggled, this, &JobPanel::SetTextWatermark);
    connect(chkInfoImg_, &QCheckBox::toggled, this, &JobPanel::SetImageWatermark);

    auto textDialog = [this] {
        Q_EMIT tipRequested(QStringLiteral("【提示】设置文字水印。"));
        OpenTextWatermarkDialog();
    };
    auto imageChooser = [this] { ChooseWatermark(); };
    connect(MakeAction("mSetTxt"), &QAction::triggered, this, textDialog);
    connect(MakeAction("mSetTxtSY"), &QAction::triggered, this, textDialog);
    // The tool buttons come from BuildToolBars, which the constructor runs before this.
    connect(toolButtons_.value(QStringLiteral("cmdTSet")), &QPushButton::clicked, this,
            textDialog);
    connect(MakeAction("mSetImg"), &QAction::triggered, this, imageChooser);
    connect(MakeAction("mSetPicSY"), &QAction::triggered, this, imageChooser);

    // currentIndexChanged stores every index in the job, while activated below comes only from the
    // user and handles the custom place.
    connect(cmbPos_, &QComboBox::currentIndexChanged, this,
            [this](int i) { Edit(JobChange::Text, [&](JobSettings& job) { job.textPosition = i; }); });
    connect(cmbPosImg_, &QComboBox::currentIndexChanged, this,
            [this](int i) { Edit(JobChange::Image, [&](JobSettings& job) { job.imagePosition = i; }); });
    connect(cmbPos_, &QComboBox::activated, this, [this](int i) { ChoosePosition(false, i); });
    connect(cmbPosImg_, &QComboBox::activated, this, [this](int i) { ChoosePosition(true, i); });
    connect(hscSY_, &QScrollBar::valueChanged, this, [this](int v) {
        // Focus goes back to the preview after each scroll bar change.
        Edit(JobChange::Image, [&](JobSettings& job) { job.imageScale = ImageScaleForPosition(v); });
        previewBox_->setFocus();
    });
}

void JobPanel::SetTextWatermark(bool on) {
    Edit(JobChange::Text, [&](JobSettings& job) { job.textWatermark = on; });
    // Switching on with no text opens the dialog; what follows reads the job as the dialog left
    // it.
    if (on && model_.job().watermarkText.empty()) OpenTextWatermarkDialog();
    const QString text = QString::fromStdString(model_.job().watermarkText);
    if (on && !text.isEmpty()) {
        lTxt_->setText(TextWatermarkLabel(text));
        cmbPos_->setEnabled(true);
        // Setting the index runs the list's handler, which stores the centre position in the job.
        cmbPos_->setCurrentIndex(kCentre);
        cmbPos_->setFocus();
        Q_EMIT tipRequested(QStringLiteral("【提示】成功设置文字水印:") + text);
    } else {
        lTxt_->setText(kNoText);
        cmbPos_->setEnabled(false);
    }
}

void JobPanel::SetImageWatermark(bool on) {
    Edit(JobChange::Image, [&](JobSettings& job) { job.imageWatermark = on; });
    if (on) {
        // Switching on with no picture asks for one; with a picture, the existing one is shown
        // again.
        if (model_.job().watermarkImage.empty()) {
            ChooseWatermark();
        } else {
            ApplyWatermarkChoice();
        }
        return;
    }
    // Switching off also clears the picture, so switching on again always asks for one.
    Edit(JobChange::Image, [&](JobSettings& job) { job.watermarkImage.clear(); });
    cmbPosImg_->setEnabled(false);
    lSY_->setText(kNoImage);
}

void JobPanel::ChooseWatermark() {
    Q_EMIT tipRequested(QStringLiteral("【提示】请选择要添加的水印图片。"));
    Q_EMIT watermarkChooserRequested();
    // The chooser's handler must have stored the picked path in the model before the emit returns,
    // as it is read at once.
    ApplyWatermarkChoice();
}

void JobPanel::ApplyWatermarkChoice() {
    const QString path = QString::fromStdString(model_.job().watermarkImage);
    if (path.isEmpty()) {
        cmbPosImg_->setEnabled(false);
        lSY_->setText(kNoImage);
        return;
    }
    cmbPosImg_->setEnabled(true);
    // Setting the index stores top-right as the picture's position through the list's handler.
    cmbPosImg_->setCurrentIndex(kTopRight);
    cmbPosImg_->setFocus();
    lSY_->setText(ImageWatermarkLabel(path));
    Q_EMIT tipRequested(QStringLiteral("【提示】已设置图片水印:") + path + QStringLiteral("。"));
}

void JobPanel::ChoosePosition(bool image, int index) {
    // Any pick of a position disables mXYPos_; only the custom entry goes on to placing.
    mXYPos_->setEnabled(false);
    if (index != kCustomPosition) return;
    Q_EMIT tipRequested(kPlaceTip);
    Q_EMIT placeWatermarkRequested(image);
}

void JobPanel::ChooseOutputFolder() {
    Q_EMIT outputFolderChooserRequested();
    // As with the watermark chooser, the folder is read from the model right after the emit
    // returns.
    shownOutputFolder_ = model_.job().outputFolder;
    lOut_->setText(OutputFolderLabel(QString::fromStdString(shownOutputFolder_)));
}

void JobPanel::ConnectOutput() {
    connect(cmdODir_, &QPushButton::clicked, this, &JobPanel::ChooseOutputFolder);
    connect(MakeAction("mTODir"), &QAction::triggered, this, [this] {
        Q_EMIT tipRequested(QStringLiteral("【提示】选择输出文件夹,处理好的图片将存放到该文件夹。"));
        ChooseOutputFolder();
    });
    connect(cmbEncode_, &QComboBox::currentTextChanged, this, [this](const QString& format) {
        Edit(JobChange::Output, [&](JobSettings& job) { job.outputFormat = format.toStdString(); });
    });
    connect(chkRM_, &QCheckBox::toggled, this, [this](bool on) {
        txtFileName_->setEnabled(on);
        Edit(JobChange::Output, [&](JobSettings& job) { job.rename = on; });
    });
    connect(txtFileName_, &QLineEdit::textChanged, this, [this](const QString& text) {
        std::optional<std::string> refused;
        // refused holds the field's message for a prefix it does not take.
        Edit(JobChange::Output,
             [&](JobSettings& job) { refused = SetJobField(job, JobKey::renamePrefix, text.toStdString()); });
        if (refused) Q_EMIT tipRequested(QStringLiteral("【错误提示】文件名前缀不能含有 / 或 \\。"));
    });
    connect(chkFtp_, &QCheckBox::toggled, this, [this](bool on) {
        Edit(JobChange::Output, [&](JobSettings& job) { job.upload = on; });
        Q_EMIT uploadSwitched(on);
    });
    connect(toolButtons_.value(QStringLiteral("cmdOption")), &QPushButton::clicked, this,
            &JobPanel::optionsRequested);
}

void JobPanel::ConnectTips() {
    // Each box's tip is given as UTF-8 text and turned into a QString below.
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {txtW_, "【提示】输入图片的宽度(单位:像素)。"},
        {txtH_, "【提示】输入图片的高度(单位:像素)。"},
        {txtFileName_, "【提示】请输入图片文件名的前缀(如输入Tupian_,那么文件名将类似Tupian_001.jpg)。"},
        {txtNum_, "【提示】请输入图片文件名的顺序号位数(比如输入3,那么文件名将类似Zamo_001.jpg)。"},
        {txtAlpha_, "【提示】请输入水印图片的透明度(0-100，数字越大越不透明)。"},
        {txtSize_, "【提示】请输入水印文字的大小。"},
        {txtXp_, "【提示】请输入数字。该数字指定了图片的左边界。"},
        {txtYp_, "【提示】请输入数字。该数字指定了图片的上边界。"},
    };
    for (const auto& [box, tip] : boxes) {
        // Each box selects all on its first click and shows its tip on every click.
        SelectAllOnFirstClick(box);
        new ClickTip(box, QString::fromUtf8(tip), this);
    }
    // The colour boxes get the tip only, not select-all on the first click.
    for (QLineEdit* box : txtRGB_)
        new ClickTip(box, QStringLiteral("【提示】请输入数字。数字越大该颜色越重(建议0-10之间，可以是小数)。"), this);
}

}  // namespace zamo
