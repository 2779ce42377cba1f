// The job panel's tool bars over the preview: the watermark scale, the
// colour channels, the opacity and text size pairs, the start point and the
// rotation buttons, with the menu commands that do the same.

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "engine/color_effects.h"
#include "job/color_matrix_panel.h"
#include "job/job_panel.h"
#include "job/job_panel_rules.h"
#include "platform/twips.h"

namespace zamo {

// Builds the preview's top and right tool bars and wires their buttons and the matching menu
// actions to the job. Rotation and command buttons are stored in toolButtons_ under their object
// names, and the Connect methods look them up by those names, so BuildToolBars must run before
// ConnectPlacement, ConnectRotation and ConnectColour. Edits reach the job through model_.Edit or
// Edit with a JobChange kind. ShowMirroredBars and ShowRotation write the job's values back into
// the controls, blocking or overriding the signals that user input would send.
void JobPanel::BuildToolBars(const JobPanelFrames& f) {
    const std::pair<const char*, const char*> turns[] = {{"cmdR90", "顺转90"},   {"cmdR270", "逆转90"},
                                                         {"cmdR180", "旋转180"}, {"cmdR0", "原图"},
                                                         {"cmdRV", "水平镜像"},  {"cmdRH", "垂直镜像"}};
    // Each button is 840 wide and x steps by 885, leaving 45 between neighbours, so the six
    // buttons start at x = 60, 945, 1830, 2715, 3600 and 4485.
    int x = 60;
    for (const auto& [name, caption] : turns) {
        // The object name is also the key in toolButtons_, which the Connect methods look up by
        // the same strings; a name changed here alone makes their value() return a null pointer.
        toolButtons_.insert(QString::fromLatin1(name),
                            MakeControl<QPushButton>(f.topBar, QString::fromLatin1(name), {x, 90, 840, 300},
                                                     QString::fromUtf8(caption)));
        x += 885;
    }

    QWidget* r = f.rightBar;
    MakeControl<QLabel>(r, QString(), {90, 150, 1320, 270}, QStringLiteral("缩放:"));
    hscSY_ = MakeControl<QScrollBar>(r, QStringLiteral("hscSY"), {90, 420, 1320, 240});
    hscSY_->setOrientation(Qt::Horizontal);
    hscSY_->setRange(kScaleBarMin, kScaleBarMax);
    // Colour channels: each button over its weight box.
    const char* channels[] = {"红", "绿", "蓝"};
    // Channel i gets its button at x = 90 + 450·i (90, 540, 990) with its weight box directly
    // below at y 1020, and each box starts at weight 1.
    for (int i = 0; i < 3; ++i) {
        cmdRGB_[i] = MakeControl<QPushButton>(r, QStringLiteral("cmdRGB_%1").arg(i), {90 + 450 * i, 720, 420, 300},
                                              QString::fromUtf8(channels[i]));
        txtRGB_[i] = MakeControl<QLineEdit>(r, QStringLiteral("txtRGB_%1").arg(i), {90 + 450 * i, 1020, 420, 300},
                                            QStringLiteral("1"));
    }
    MakeControl<QLabel>(r, QString(), {90, 1410, 600, 300}, QStringLiteral("透明:"));
    txtAlpha_ = MakeControl<QLineEdit>(r, QStringLiteral("txtAlpha"), {690, 1380, 450, 330}, QStringLiteral("80"));
    // vsAlpha_ and vsSize_ keep QScrollBar's default vertical orientation and share the
    // kMirrorBarMin..kMirrorBarMax range, which MirroredBarValue and MirroredBoxText translate to
    // and from the boxes beside them.
    vsAlpha_ = MakeControl<QScrollBar>(r, QStringLiteral("vsAlpha"), {1170, 1350, 240, 420});
    vsAlpha_->setRange(kMirrorBarMin, kMirrorBarMax);
    vsAlpha_->setValue(20);
    MakeControl<QLabel>(r, QString(), {90, 1830, 600, 300}, QStringLiteral("大小:"));
    txtSize_ = MakeControl<QLineEdit>(r, QStringLiteral("txtSize"), {690, 1800, 450, 330}, QStringLiteral("9"));
    vsSize_ = MakeControl<QScrollBar>(r, QStringLiteral("vsSize"), {1170, 1770, 240, 420});
    vsSize_->setRange(kMirrorBarMin, kMirrorBarMax);
    MakeControl<QLabel>(r, QString(), {90, 2250, 240, 300}, QStringLiteral("X-"));
    txtXp_ = MakeControl<QLineEdit>(r, QStringLiteral("txtXp"), {330, 2220, 1080, 330}, QStringLiteral("0"));
    MakeControl<QLabel>(r, QString(), {90, 2610, 240, 300}, QStringLiteral("Y-"));
    txtYp_ = MakeControl<QLineEdit>(r, QStringLiteral("txtYp"), {330, 2580, 1080, 330}, QStringLiteral("0"));
    const std::pair<const char*, const char*> commands[] = {{"cmdBW", "黑白效果"},     {"cmdOption", "选项"},
                                                            {"cmdPosNum", "输入坐标"}, {"cmdSetPos", "设置起点"},
                                                            {"cmdSetP", "图片水印"},   {"cmdTSet", "文本水印"}};
    // Command buttons stack down from y = 2960, each 330 high with a step of 350, so the sixth
    // starts at 4710.
    int y = 2960;
    for (const auto& [name, caption] : commands) {
        toolButtons_.insert(
            QString::fromLatin1(name),
            MakeControl<QPushButton>(r, QString::fromLatin1(name), {90, y, 1320, 330}, QString::fromUtf8(caption)));
        y += 350;
    }
}

// Each box of a mirrored pair shows its bar inverted, so that moving the bar up raises the number.
void JobPanel::ShowMirroredBars(const JobSettings& job) {
    // Opacity is the watermark matrix's [3][3] entry as a percentage, so 0.8 gives 80.
    const double opacity = double(job.watermarkMatrix[3][3]) * 100.0;
    for (auto [bar, number] : {std::pair{vsAlpha_, opacity}, std::pair{vsSize_, double(job.textSize)}}) {
        // Blocking the bar keeps its valueChanged from reaching the handler in
        // ConnectMirroredBars, which would rewrite the box and move focus to it.
        const QSignalBlocker block(bar);
        // When MirroredBarValue yields nothing for the number, the bar keeps its previous
        // position.
        if (const auto position = MirroredBarValue(number)) bar->setValue(*position);
    }
}

// Checks the menu item for `mode` and unchecks the others; null slots in mPRT_ are skipped, and a
// mode outside 0..6 leaves every item unchecked.
void JobPanel::ShowRotation(int mode) {
    for (int m = 0; m < 7; ++m)
        if (mPRT_[m]) mPRT_[m]->setChecked(m == mode);
}

// Two menu actions and the cmdSetPos button share one handler for placing the start point by
// dragging, while mXYPos_ and cmdPosNum open the numeric entry instead.
void JobPanel::ConnectPlacement() {
    auto startPoint = [this] { StartPointCommand(); };
    connect(MakeAction("mTRect"), &QAction::triggered, this, startPoint);
    connect(MakeAction("mSetXYPos"), &QAction::triggered, this, startPoint);
    connect(toolButtons_.value(QStringLiteral("cmdSetPos")), &QPushButton::clicked, this, startPoint);
    connect(mXYPos_, &QAction::triggered, this, &JobPanel::StartPointByNumbers);
    connect(toolButtons_.value(QStringLiteral("cmdPosNum")), &QPushButton::clicked, this,
            &JobPanel::StartPointByNumbers);
}

// The tip is emitted before the placement request, and mXYPos_ is enabled only after that request,
// so numeric entry becomes available once placement has been asked for.
void JobPanel::StartPointCommand() {
    Q_EMIT tipRequested(QStringLiteral("【提示】按住鼠标左键拖动红色圆块即可调整图片起始绘制位置,方向键微调。"));
    Q_EMIT placeStartPointRequested();
    mXYPos_->setEnabled(true);
}

void JobPanel::StartPointByNumbers() {
    const JobSettings& job = model_.job();
    bool ok = false;
    const QString answer = QInputDialog::getText(
        previewBox_->window(), QStringLiteral("起始点坐标"),
        QStringLiteral("请输入主图起始点坐标，格式为X,Y。\r\n\r\n如:要定点于左100像素、上120像素，请输入100,120"),
        QLineEdit::Normal, StartPointDefaultAnswer(job.pictureStartX, job.pictureStartY), &ok);
    // Cancelling the dialog leaves the job unchanged.
    if (!ok) return;
    const std::optional<QPointF> point = ParseStartPoint(answer);
    // An unreadable answer, or either coordinate outside its field's range, is dropped without a
    // message; the prompt's example 100,120, if ParseStartPoint reads it that way and both values
    // are in range, sets X to 100 and Y to 120.
    if (!point || !InFieldRange(JobKey::pictureStartX, point->x()) || !InFieldRange(JobKey::pictureStartY, point->y()))
        return;
    // Both coordinates are written within one Edit call with the Placement kind, not as two
    // separate edits.
    model_.Edit(JobChange::Placement, [&](JobSettings& j) {
        j.pictureStartX = float(point->x());
        j.pictureStartY = float(point->y());
    });
}

void JobPanel::ConnectMirroredBars() {
    for (auto [bar, box] : {std::pair{vsAlpha_, txtAlpha_}, std::pair{vsSize_, txtSize_}}) {
        // Any unblocked change of the bar writes the mirrored text into its box and gives the box
        // focus.
        connect(bar, &QScrollBar::valueChanged, this, [box](int value) {
            box->setText(MirroredBoxText(value));
            box->setFocus();
        });
    }
}

void JobPanel::ConnectRotation() {
    // Button names map to rotation modes 0 and 2 to 6; mode 1 gets no button or menu wiring here,
    // although ShowRotation still checks or clears mPRT_[1].
    const std::pair<const char*, int> buttons[] = {{"cmdR0", 0},   {"cmdR90", 2}, {"cmdR270", 3},
                                                   {"cmdR180", 4}, {"cmdRV", 5},  {"cmdRH", 6}};
    for (const auto& [name, mode] : buttons) {
        // Before C++20 a lambda cannot capture a structured binding, so the mode is first copied
        // into a plain variable.
        const int m = mode;
        connect(toolButtons_.value(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [this, m] { SetRotation(m); });
        connect(mPRT_[m], &QAction::triggered, this, [this, m] { SetRotation(m); });
    }
}

void JobPanel::SetPictureShown(bool shown) { pictureShown_ = shown; }

void JobPanel::SetRotation(int mode) {
    // Without a shown picture the rotation is not edited, and ShowRotation then resets the check
    // marks to the stored mode, undoing any check a clicked menu item set; with a picture shown it
    // displays the new mode.
    if (pictureShown_) Edit(JobChange::Effects, [&](JobSettings& job) { job.rotationMode = mode; });
    ShowRotation(model_.job().rotationMode);
}

void JobPanel::ConnectColour() {
    // triggered carries the action's checked state, so turning black-and-white on and turning it
    // off both go through SetBlackAndWhite with that flag.
    connect(mPBW_, &QAction::triggered, this, [this](bool on) {
        Edit(JobChange::Effects, [&](JobSettings& job) { job.colorMatrix = SetBlackAndWhite(job.colorMatrix, on); });
    });
    // The cmdBW button triggers the action rather than editing the job itself, so the button and
    // the menu item share one path.
    connect(toolButtons_.value(QStringLiteral("cmdBW")), &QPushButton::clicked, mPBW_, &QAction::trigger);
    connect(mOptDP_, &QAction::triggered, this, [this](bool on) {
        Edit(JobChange::Effects, [&](JobSettings& job) { job.colorMatrix = SetNegative(job.colorMatrix, on); });
    });
    for (int i = 0; i < 3; ++i) {
        QAction* channel = mPCR_[i];
        QLineEdit* box = txtRGB_[i];
        // Ticking a channel writes 1 or 0 into its weight box, and the box's textChanged then
        // reaches ApplyChannelWeights, which edits the matrix; setChecked on mPBW_ emits no
        // triggered signal, so it only clears the black-and-white check mark.
        connect(channel, &QAction::triggered, this, [this, box](bool on) {
            box->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
            mPBW_->setChecked(false);
        });
        connect(cmdRGB_[i], &QPushButton::clicked, channel, &QAction::trigger);
        connect(box, &QLineEdit::textChanged, this, &JobPanel::ApplyChannelWeights);
    }
    connect(MakeAction("mPPro"), &QAction::triggered, matrixPanel_, &ColorMatrixPanel::Open);
    connect(mOptMH_, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(previewBox_->window(), QStringLiteral("模糊幅度设置"),
                                  QStringLiteral("请输入模糊量:\r\n(数字越大越模糊,如果不需要模糊设置为0)"),
                                  QLineEdit::Normal, QString::number(model_.job().blurAmount), &ok);
        // A cancelled dialog, or an answer that BlurAmountFromAnswer refuses, yields nullopt and
        // changes nothing.
        const std::optional<int> amount = ok ? BlurAmountFromAnswer(answer) : std::nullopt;
        if (!amount) return;
        Edit(JobChange::Effects, [&](JobSettings& job) { job.blurAmount = *amount; });
        // The action becomes checkable on first use and shows as checked for any non-zero amount,
        // so 0 clears the check and 5 sets it.
        mOptMH_->setCheckable(true);
        mOptMH_->setChecked(*amount != 0);
    });
}

void JobPanel::ApplyChannelWeights() {
    std::optional<float> weights[3];
    for (int i = 0; i < 3; ++i) {
        weights[i] = ChannelWeightFromText(txtRGB_[i]->text());
        // All three boxes must parse; the first refused text is reported under colorMatrix and no
        // weight is applied, so a half-typed number leaves the matrix as it was.
        if (!weights[i]) return ReportOutOfRange(JobKey::colorMatrix, txtRGB_[i]->text());
    }
    // The three weights are written together in one edit, replacing the channel weights of the
    // current colorMatrix.
    Edit(JobChange::Effects, [&](JobSettings& job) {
        job.colorMatrix = SetChannelWeights(job.colorMatrix, *weights[0], *weights[1], *weights[2]);
    });
}

}  // namespace zamo
