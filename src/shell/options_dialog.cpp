#include "shell/options_dialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "shell/app_settings.h"
#include "platform/button_painter.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace zamo {
namespace {

constexpr int kIndent = 20;  // dependent controls sit this far right of their owner

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// A scroll bar and the label that shows its value, side by side.
QHBoxLayout* ValueRow(QScrollBar* bar, QLabel* label) {
    auto* row = new QHBoxLayout;
    row->addWidget(bar, 1);
    row->addWidget(label);
    return row;
}

QHBoxLayout* Indented(QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addSpacing(kIndent);
    row->addWidget(widget);
    return row;
}

// Sets a scroll bar as a user would; a value outside its range is refused and
// the bar keeps what it shows.
void FillBar(QScrollBar* bar, int value) {
    if (value < bar->minimum() || value > bar->maximum()) return;
    bar->setValue(value);
}

}  // namespace

OptionsDialog::OptionsDialog(SettingsStore& store, AppSettings& app, JobSettings& job,
                             QWidget* parent)
    : QDialog(parent), store_(store), app_(app), job_(job) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("选项"));
    setModal(true);
    InstallButtonPainter(this);
    buildControls();
    fillFromCopies();
}

void OptionsDialog::buildControls() {
    auto* frame1 = new QGroupBox(QStringLiteral("根据你的需要设置下列参数"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));

    auto* label1 = MakeLabel(frame1, QStringLiteral("Label1"),
                             QStringLiteral("输出JPG图片质量(0-100,图片质量越好所占空间越大):"));
    auto* label2 = MakeLabel(frame1, QStringLiteral("Label2"),
                             QStringLiteral("幻灯片播放时图片切换时间间隔(1-30秒):"));

    // Design values: quality 80 of 1..100, interval 1 of 1..30. The labels
    // follow a value once it is set, not while the thumb is being dragged.
    const int ranges[2][3] = {{1, 100, 80}, {1, 30, 1}};
    for (int i = 0; i < 2; ++i) {
        hsOpt_[i] = new QScrollBar(Qt::Horizontal, frame1);
        hsOpt_[i]->setObjectName(QStringLiteral("hsOpt_%1").arg(i));
        hsOpt_[i]->setRange(ranges[i][0], ranges[i][1]);
        hsOpt_[i]->setSingleStep(1);
        hsOpt_[i]->setPageStep(i == 0 ? 10 : 5);
        hsOpt_[i]->setValue(ranges[i][2]);
        hsOpt_[i]->setTracking(false);
        // QScrollBar inverts key and wheel by default, which makes the Right
        // key lower a horizontal bar; these bars set values, Right raises them.
        hsOpt_[i]->setInvertedControls(false);
        lblOpt_[i] = MakeLabel(frame1, QStringLiteral("lblOpt_%1").arg(i), QString::number(ranges[i][2]));
        lblOpt_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblOpt_[i]->setMinimumWidth(lblOpt_[i]->fontMetrics().horizontalAdvance(QStringLiteral("100")) + 4);
        connect(hsOpt_[i], &QScrollBar::valueChanged, this, [this, i] { showValue(i); });
    }

    chkJQ_ = MakeCheckBox(frame1, "chkJQ", QStringLiteral("图片缩放不合比例时剪切图片(不选则拉伸图片)。"), true);

    const QString optionCaptions[6] = {
        QStringLiteral("左优先"), QStringLiteral("中间优先"), QStringLiteral("右优先"),
        QStringLiteral("上优先"), QStringLiteral("中间优先"), QStringLiteral("下优先"),
    };
    auto* frame2 = new QFrame(frame1);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setFrameShape(QFrame::NoFrame);
    xCutGroup_ = new QButtonGroup(this);
    yCutGroup_ = new QButtonGroup(this);
    auto* xRow = new QHBoxLayout;
    auto* yRow = new QHBoxLayout(frame2);
    yRow->setContentsMargins(0, 0, 0, 0);
    xRow->addSpacing(kIndent);
    for (int i = 0; i < 6; ++i) {
        option_[i] = new QRadioButton(optionCaptions[i], i < 3 ? static_cast<QWidget*>(frame1) : frame2);
        option_[i]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        (i < 3 ? xCutGroup_ : yCutGroup_)->addButton(option_[i], i % 3);
        (i < 3 ? xRow : yRow)->addWidget(option_[i]);
    }
    xRow->addStretch(1);
    yRow->addStretch(1);
    option_[1]->setChecked(true);  // 中间优先
    option_[3]->setChecked(true);  // 上优先

    chkAutoODir_ = MakeCheckBox(frame1, "chkAutoODir",
                                QStringLiteral("处理结束后自动打开输出目录查看处理好的图片。"), true);
    chkAutoURL_ = MakeCheckBox(frame1, "chkAutoURL",
                               QStringLiteral("上传结束后自动打开PicURL.htm查看上传好的图片。"), true);
    chkShowURL_ = MakeCheckBox(frame1, "chkShowURL", QStringLiteral("PicURL.htm输出网络图片地址。"), true);
    chkShowURLPic_ = MakeCheckBox(frame1, "chkShowURLPic",
                                  QStringLiteral("PicURL.htm输出并显示网络图片。"), true);
    chkSaveErr_ = MakeCheckBox(frame1, "chkSaveErr", QStringLiteral("输出错误记录。"), false);
    chkNewVer_ = MakeCheckBox(frame1, "chkNewVer", QStringLiteral("软件启动时自动检测新版本。"), false);
    chkShowToday_ = MakeCheckBox(frame1, "chkShowToday", QStringLiteral("软件启动时显示广告。"), true);
    connect(chkAutoURL_, &QCheckBox::toggled, this, &OptionsDialog::autoUrlChanged);

    auto* inner = new QVBoxLayout(frame1);
    inner->setContentsMargins(8, 4, 8, 4);
    inner->setSpacing(1);
    inner->addWidget(label1);
    inner->addLayout(ValueRow(hsOpt_[0], lblOpt_[0]));
    inner->addWidget(label2);
    inner->addLayout(ValueRow(hsOpt_[1], lblOpt_[1]));
    inner->addWidget(chkJQ_);
    inner->addLayout(xRow);
    inner->addLayout(Indented(frame2));
    inner->addWidget(chkAutoODir_);
    inner->addWidget(chkAutoURL_);
    inner->addLayout(Indented(chkShowURL_));
    inner->addLayout(Indented(chkShowURLPic_));
    inner->addWidget(chkSaveErr_);
    inner->addWidget(chkNewVer_);
    inner->addWidget(chkShowToday_);
    inner->addStretch(1);

    auto* cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdNO = new QPushButton(QStringLiteral("取消"), this);
    cmdNO->setObjectName(QStringLiteral("cmdNO"));
    connect(cmdOK, &QPushButton::clicked, this, &OptionsDialog::save);
    connect(cmdNO, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdNO);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(6);
    outer->addWidget(frame1, 1);
    outer->addLayout(buttons);

    // The client area of the design, grown where the captions need more room
    // in the font and style in use; no caption is ever cut.
    ensurePolished();
    setFixedSize(QSize(kClientWidth, kClientHeight).expandedTo(outer->sizeHint()));
}

// The switches and the value each one shows and saves, with its key, in the
// order they are saved.
std::vector<OptionsDialog::Switch> OptionsDialog::Switches() {
    return {{chkAutoODir_, &app_.bAutoODir, key::bAutoODir},   {chkAutoURL_, &app_.bAutoURL, key::bAutoURL},
            {chkShowURL_, &app_.bShowURL, key::bShowURL},       {chkShowURLPic_, &app_.bShowURLPic, key::bShowURLPic},
            {chkSaveErr_, &job_.saveErrorLog, key::bSaveErr},   {chkJQ_, &job_.cropToFit, key::bPicJQ},
            {chkShowToday_, &app_.bShowToday, key::bShowToday}, {chkNewVer_, &app_.bNewVer, key::bNewVer}};
}

void OptionsDialog::fillFromCopies() {
    FillBar(hsOpt_[0], job_.jpegQuality);
    FillBar(hsOpt_[1], app_.iSlideTime);
    for (const Switch& s : Switches()) s.box->setChecked(*s.value);
    // Another mode number keeps the design selection.
    if (job_.xCutMode >= 0 && job_.xCutMode <= 2) option_[job_.xCutMode]->setChecked(true);
    if (job_.yCutMode >= 0 && job_.yCutMode <= 2) option_[3 + job_.yCutMode]->setChecked(true);
}

void OptionsDialog::showValue(int index) {
    lblOpt_[index]->setText(QString::number(hsOpt_[index]->value()));
}

// The two PicURL.htm boxes only matter when the page is opened; their values
// stay as they are and are saved all the same.
void OptionsDialog::autoUrlChanged(bool checked) {
    chkShowURL_->setEnabled(checked);
    chkShowURLPic_->setEnabled(checked);
}

// Each copy is set and its key written at once, in this order; a write that
// fails is passed over and the next one goes ahead.
void OptionsDialog::save() {
    job_.jpegQuality = hsOpt_[0]->value();
    store_.writeNumber(key::iJPGQ, job_.jpegQuality);
    app_.iSlideTime = hsOpt_[1]->value();
    store_.writeNumber(key::iSlideTime, app_.iSlideTime);
    for (const Switch& s : Switches()) {
        *s.value = s.box->isChecked();
        store_.writeFlag(s.key, *s.value);
    }
    job_.xCutMode = option_[0]->isChecked() ? 0 : option_[1]->isChecked() ? 1 : 2;
    store_.writeNumber(key::iXCutMode, job_.xCutMode);
    job_.yCutMode = option_[3]->isChecked() ? 0 : option_[4]->isChecked() ? 1 : 2;
    store_.writeNumber(key::iYCutMode, job_.yCutMode);

    Q_EMIT redrawRequested();
    accept();
}

}  // namespace zamo
