/*
 * Lays out a small strip over its parent's lower left corner for the product framing: the switch
 * and the fill percent write into the model as Effects changes, the colour button goes through a
 * colour dialog, and the outline box only emits a signal. ShowJob copies the model's frame
 * settings back into the controls with their signals blocked and runs on every model change, so
 * the box's own edits come back to it without looping.
 */
#include "job/frame_product_box.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "batch/job_fields.h"

namespace zamo {
namespace {

// Colours are stored with red in the low byte, then green, then blue: 0x0000FF is pure red and
// 0xFF0000 pure blue.
QColor ToQColor(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

std::uint32_t FromQColor(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

}  // namespace

FrameProductBox::FrameProductBox(JobModel& model, QWidget* parent) : QFrame(parent), model_(model) {
    setObjectName(QStringLiteral("FrameProduct"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    chkFrame_ = new QCheckBox(QStringLiteral("白底主图"), this);
    chkFrame_->setObjectName(QStringLiteral("chkFrameProduct"));
    chkFrame_->setToolTip(QStringLiteral("找出商品主体，裁切并放在纯色背景上"));
    // The box takes the field's own range, so it can hold only what a job file stores.
    const JobField& fill = JobFieldFor("fillPercent");
    spnFill_ = new QSpinBox(this);
    spnFill_->setObjectName(QStringLiteral("spnFillPercent"));
    // The field's limits are cut to int, as the spin box takes whole numbers only.
    spnFill_->setRange(int(fill.min), int(fill.max));
    spnFill_->setSuffix(QStringLiteral("%"));
    spnFill_->setToolTip(QStringLiteral("商品长边占画面的比例"));
    cmdColour_ = new QPushButton(this);
    cmdColour_->setObjectName(QStringLiteral("cmdBackgroundColor"));
    cmdColour_->setToolTip(QStringLiteral("背景颜色"));
    cmdColour_->setFixedWidth(28);
    row->addWidget(chkFrame_);
    row->addWidget(spnFill_);
    row->addWidget(cmdColour_);
    chkOutline_ = new QCheckBox(QStringLiteral("轮廓"), this);
    chkOutline_->setObjectName(QStringLiteral("chkMaskOutline"));
    chkOutline_->setToolTip(QStringLiteral("在预览中描出被当作商品主体的部分"));
    row->addWidget(chkOutline_);
    adjustSize();
    // Filtering the parent's events lets the box follow its resizes; the first move uses the
    // height adjustSize has just given.
    parent->installEventFilter(this);
    move(0, parent->height() - height());

    connect(chkFrame_, &QCheckBox::toggled, this,
            [this](bool on) { model_.Edit(JobChange::Effects, [on](JobSettings& j) { j.frame.frameProduct = on; }); });
    connect(spnFill_, &QSpinBox::valueChanged, this,
            [this](int v) { model_.Edit(JobChange::Effects, [v](JobSettings& j) { j.frame.fillPercent = v; }); });
    connect(cmdColour_, &QPushButton::clicked, this, &FrameProductBox::ChooseColour);
    connect(chkOutline_, &QCheckBox::toggled, this, &FrameProductBox::outlineSwitched);
    // ShowJob runs for every change, the box's own edits included; the blockers in ShowJob keep
    // that from editing the job again.
    connect(&model_, &JobModel::changed, this, &FrameProductBox::ShowJob);
    ShowJob();
}

bool FrameProductBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) move(0, parentWidget()->height() - height());
    return QFrame::eventFilter(watched, event);
}

void FrameProductBox::ShowJob() {
    const FrameSettings& f = model_.job().frame;
    // Without these blockers, setChecked and setValue would emit and call Edit from inside the
    // model's change signal.
    const QSignalBlocker blockSwitch(chkFrame_);
    const QSignalBlocker blockFill(spnFill_);
    chkFrame_->setChecked(f.frameProduct);
    spnFill_->setValue(f.fillPercent);
    // The fill, colour and outline controls only work while the switch is on; the outline box
    // keeps its own state and is never set from the job.
    spnFill_->setEnabled(f.frameProduct);
    cmdColour_->setEnabled(f.frameProduct);
    chkOutline_->setEnabled(f.frameProduct);
    cmdColour_->setStyleSheet(QStringLiteral("background: %1;").arg(ToQColor(f.backgroundColor).name()));
}

void FrameProductBox::ChooseColour() {
    const QColor chosen =
        QColorDialog::getColor(ToQColor(model_.job().frame.backgroundColor), this, QStringLiteral("背景颜色"));
    // A cancelled dialog gives an invalid colour and leaves the job unchanged.
    if (!chosen.isValid()) return;
    const std::uint32_t colour = FromQColor(chosen);
    model_.Edit(JobChange::Effects, [colour](JobSettings& j) { j.frame.backgroundColor = colour; });
}

}  // namespace zamo
