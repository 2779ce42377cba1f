#include "job_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "border_list.h"
#include "color_effects.h"
#include "color_matrix_panel.h"
#include "desktop_open.h"
#include "first_click_select.h"
#include "job_panel_rules.h"
#include "text_watermark_dialog.h"

namespace zamo {
namespace {

const QString kPlaceTip = QStringLiteral("【提示】按住鼠标左键拖动红色圆块即可调整位置,方向键微调。");

// Shows a tip on every click into a widget.
class ClickTip : public QObject {
public:
    ClickTip(QWidget* widget, QString tip, std::function<void(const QString&)> show)
        : QObject(widget), tip_(std::move(tip)), show_(std::move(show)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) show_(tip_);
        return false;
    }

private:
    QString tip_;
    std::function<void(const QString&)> show_;
};

}  // namespace

template <class T>
T* JobPanel::Child(const char* name) const {
    T* child = window_->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT_X(child, "JobPanel", name);
    return child;
}

JobPanel::JobPanel(QWidget* window, JobSettings& job, SettingsStore& store, QString programFolder, JobPanelHooks hooks)
    : QObject(window), window_(window), job_(job), store_(store), programFolder_(std::move(programFolder)),
      hooks_(std::move(hooks)) {
    ConnectSize();
    ConnectBorder();
    ConnectWatermarks();
    ConnectPlacement();
    ConnectMirroredBoxes();
    ConnectRotation();
    ConnectColour();
    ConnectOutput();
    ConnectTips();
}

void JobPanel::RefreshIfShown() {
    if (hooks_.previewHasPicture()) hooks_.refreshPreview();
}

void JobPanel::ConnectSize() {
    auto* size = Child<QComboBox>("cmbSize");
    auto* w = Child<QLineEdit>("txtW");
    auto* h = Child<QLineEdit>("txtH");
    connect(size, &QComboBox::currentIndexChanged, this, [this, size, w, h](int index) {
        const std::optional<SizePreset> preset = SizePresetFor(index);
        if (!preset) return;
        w->setEnabled(false);
        h->setEnabled(false);
        job_.sizeMode = index;
        w->setText(preset->width);
        h->setText(preset->height);
        w->setEnabled(preset->widthEnabled);
        h->setEnabled(preset->heightEnabled);
        if (!preset->tip.isEmpty()) hooks_.showTip(preset->tip);
        if (index == kFitBorder) {
            auto* border = Child<QComboBox>("cmbBK");
            if (border->currentIndex() == 0 && border->count() > 2) border->setCurrentIndex(1);
            hooks_.refreshPreview();
        } else if (index == kOriginalSize) {
            hooks_.refreshPreview();
        } else if (index == kCustomSize) {
            w->setFocus();
            w->selectAll();
        }
    });
    for (QLineEdit* box : {w, h}) {
        connect(box, &QLineEdit::textChanged, this, [this, w, h] {
            job_.width = NumberFromText(w->text()).value_or(0);
            job_.height = NumberFromText(h->text()).value_or(0);
            hooks_.refreshPreview();
        });
    }
}

void JobPanel::ConnectBorder() {
    auto* border = Child<QComboBox>("cmbBK");
    connect(border, &QComboBox::currentIndexChanged, this, [this, border](int index) {
        if (index < 0) return;
        if (border->itemText(index) == kMoreBordersEntry) {
            OpenWebPage(QDir(programFolder_).filePath(QStringLiteral("web/borders.html")));
            QSignalBlocker block(border);
            border->setCurrentIndex(lastBorderIndex_);  // the border in use stays chosen
            return;
        }
        lastBorderIndex_ = index;
        job_.borderFile = index == 0 ? std::string()
                                     : QDir(programFolder_)
                                           .filePath(QStringLiteral("bk/") + border->itemText(index) + QStringLiteral(".png"))
                                           .toStdString();
        RefreshIfShown();
        hooks_.showTip(QStringLiteral("【提示】滚动鼠标滚轮可以选择不同的边框。"));
    });
}

void JobPanel::ConnectWatermarks() {
    connect(Child<QCheckBox>("chkInfoTxt"), &QCheckBox::toggled, this, &JobPanel::SetTextWatermark);
    connect(Child<QCheckBox>("chkInfoImg"), &QCheckBox::toggled, this, &JobPanel::SetImageWatermark);

    auto textDialog = [this] {
        hooks_.showTip(QStringLiteral("【提示】设置文字水印。"));
        TextWatermarkDialog dialog(job_, store_, window_);
        connect(&dialog, &TextWatermarkDialog::textSizeConfirmed, Child<QLineEdit>("txtSize"), &QLineEdit::setText);
        if (dialog.exec() == QDialog::Accepted && Child<QCheckBox>("chkInfoTxt")->isChecked())
            Child<QLabel>("lTxt")->setText(TextWatermarkLabel(QString::fromStdString(job_.watermarkText)));
        hooks_.refreshPreview();
    };
    auto imageChooser = [this] {
        hooks_.chooseWatermark();
        ApplyWatermarkChoice();
        hooks_.refreshPreview();
    };
    connect(Child<QAction>("mSetTxt"), &QAction::triggered, this, textDialog);
    connect(Child<QAction>("mSetTxtSY"), &QAction::triggered, this, textDialog);
    connect(Child<QPushButton>("cmdTSet"), &QPushButton::clicked, this, textDialog);
    connect(Child<QAction>("mSetImg"), &QAction::triggered, this, imageChooser);
    connect(Child<QAction>("mSetPicSY"), &QAction::triggered, this, imageChooser);
    connect(Child<QPushButton>("cmdSetP"), &QPushButton::clicked, this, imageChooser);

    connect(Child<QComboBox>("cmbPos"), &QComboBox::activated, this, [this](int i) { ChoosePosition(false, i); });
    connect(Child<QComboBox>("cmbPosImg"), &QComboBox::activated, this, [this](int i) { ChoosePosition(true, i); });
    connect(Child<QScrollBar>("hscSY"), &QScrollBar::valueChanged, this, [this](int v) {
        job_.imageScale = ImageScaleForPosition(v);
        Child<QWidget>("picImg")->setFocus();
        hooks_.refreshPreview();
    });
}

void JobPanel::SetTextWatermark(bool on) {
    auto* position = Child<QComboBox>("cmbPos");
    auto* label = Child<QLabel>("lTxt");
    if (on) {
        if (job_.watermarkText.empty()) {
            TextWatermarkDialog dialog(job_, store_, window_);
            connect(&dialog, &TextWatermarkDialog::textSizeConfirmed, Child<QLineEdit>("txtSize"), &QLineEdit::setText);
            dialog.exec();
        }
        const QString text = QString::fromStdString(job_.watermarkText);
        if (!text.isEmpty()) {
            label->setText(TextWatermarkLabel(text));
            position->setEnabled(true);
            position->setCurrentIndex(kCentre);
            position->setFocus();
            hooks_.showTip(QStringLiteral("【提示】成功设置文字水印:") + text);
        } else {
            label->setText(QStringLiteral("文字水印:无"));
            position->setEnabled(false);
        }
    } else {
        label->setText(QStringLiteral("文字水印:无"));
        position->setEnabled(false);
    }
    RefreshIfShown();
}

void JobPanel::SetImageWatermark(bool on) {
    if (on) {
        if (job_.watermarkImage.empty()) hooks_.chooseWatermark();
        ApplyWatermarkChoice();
        return;
    }
    job_.watermarkImage.clear();
    hooks_.refreshPreview();
    Child<QComboBox>("cmbPosImg")->setEnabled(false);
    Child<QLabel>("lSY")->setText(QStringLiteral("图片水印:无"));
}

void JobPanel::ApplyWatermarkChoice() {
    auto* position = Child<QComboBox>("cmbPosImg");
    auto* label = Child<QLabel>("lSY");
    const QString path = QString::fromStdString(job_.watermarkImage);
    if (path.isEmpty()) {
        position->setEnabled(false);
        label->setText(QStringLiteral("图片水印:无"));
        return;
    }
    position->setEnabled(true);
    position->setCurrentIndex(kTopRight);
    position->setFocus();
    label->setText(ImageWatermarkLabel(path));
    hooks_.showTip(QStringLiteral("【提示】已设置图片水印:") + path + QStringLiteral("。"));
}

void JobPanel::ChoosePosition(bool image, int index) {
    Child<QAction>("mXYPos")->setEnabled(false);
    if (index == kCustomPosition) {
        job_.dragTarget = image ? -1 : 0;
        hooks_.showTip(kPlaceTip);
        placingStartPoint_ = false;
        hooks_.showPlacementHandle();
        Child<QWidget>("picImg")->setFocus();
    } else {
        hooks_.refreshPreview();
    }
}

void JobPanel::ConnectPlacement() {
    auto startPoint = [this] { StartPointCommand(); };
    connect(Child<QAction>("mTRect"), &QAction::triggered, this, startPoint);
    connect(Child<QAction>("mSetXYPos"), &QAction::triggered, this, startPoint);
    connect(Child<QPushButton>("cmdSetPos"), &QPushButton::clicked, this, startPoint);
    connect(Child<QAction>("mXYPos"), &QAction::triggered, this, &JobPanel::StartPointByNumbers);
    connect(Child<QPushButton>("cmdPosNum"), &QPushButton::clicked, this, &JobPanel::StartPointByNumbers);
    connect(Child<QLineEdit>("txtXp"), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (auto v = StartCoordinateFromText(text)) job_.pictureStartX = *v;
        hooks_.refreshPreview();
    });
    connect(Child<QLineEdit>("txtYp"), &QLineEdit::textChanged, this, [this](const QString& text) {
        if (auto v = StartCoordinateFromText(text)) job_.pictureStartY = *v;
        hooks_.refreshPreview();
    });
}

void JobPanel::StartPointCommand() {
    placingStartPoint_ = true;
    hooks_.showTip(QStringLiteral("【提示】按住鼠标左键拖动红色圆块即可调整图片起始绘制位置,方向键微调。"));
    hooks_.showPlacementHandle();
    Child<QAction>("mXYPos")->setEnabled(true);
    Child<QWidget>("picImg")->setFocus();
}

void JobPanel::StartPointByNumbers() {
    bool ok = false;
    const QString answer = QInputDialog::getText(
        window_, QStringLiteral("起始点坐标"),
        QStringLiteral("请输入主图起始点坐标，格式为X,Y。\r\n\r\n如:要定点于左100像素、上120像素，请输入100,120"),
        QLineEdit::Normal, StartPointDefaultAnswer(job_.pictureStartX, job_.pictureStartY), &ok);
    if (!ok) return;
    if (const std::optional<QPointF> point = ParseStartPoint(answer)) SetStartPointBoxes(float(point->x()), float(point->y()));
}

void JobPanel::SetStartPointBoxes(float x, float y) {
    job_.pictureStartX = x;
    job_.pictureStartY = y;
    Child<QLineEdit>("txtXp")->setText(QString::number(double(x)));
    Child<QLineEdit>("txtYp")->setText(QString::number(double(y)));
}

void JobPanel::ConnectMirroredBoxes() {
    // Each box mirrors its bar inverted, so that moving the bar up raises the number.
    auto* alpha = Child<QLineEdit>("txtAlpha");
    auto* alphaBar = Child<QScrollBar>("vsAlpha");
    connect(alpha, &QLineEdit::textChanged, this, [this, alphaBar](const QString& text) {
        if (text.isEmpty()) return;
        const std::optional<float> opacity = OpacityFromText(text);
        if (!opacity) return;
        job_.watermarkMatrix[3][3] = *opacity;
        if (const std::optional<int> bar = MirroredBarValue(*opacity * 100.0)) {
            QSignalBlocker block(alphaBar);
            alphaBar->setValue(*bar);
        }
        hooks_.refreshPreview();
    });
    connect(alphaBar, &QScrollBar::valueChanged, this, [alpha](int value) {
        alpha->setText(MirroredBoxText(value));
        alpha->setFocus();
    });

    auto* size = Child<QLineEdit>("txtSize");
    auto* sizeBar = Child<QScrollBar>("vsSize");
    connect(size, &QLineEdit::textChanged, this, [this, sizeBar](const QString& text) {
        if (text.isEmpty()) return;
        const std::optional<int> points = TextSizeFromText(text);
        if (!points) return;
        job_.textSize = *points;
        if (const std::optional<int> bar = MirroredBarValue(*points)) {
            QSignalBlocker block(sizeBar);
            sizeBar->setValue(*bar);
        }
        hooks_.refreshPreview();
    });
    connect(sizeBar, &QScrollBar::valueChanged, this, [size](int value) {
        size->setText(MirroredBoxText(value));
        size->setFocus();
    });
}

void JobPanel::ConnectRotation() {
    for (int mode : {0, 2, 3, 4, 5, 6}) {
        connect(Child<QAction>(QStringLiteral("mPRT_%1").arg(mode).toLatin1().constData()), &QAction::triggered,
                this, [this, mode] { SetRotation(mode); });
    }
    const std::pair<const char*, int> buttons[] = {{"cmdR0", 0},   {"cmdR90", 2}, {"cmdR270", 3},
                                                   {"cmdR180", 4}, {"cmdRV", 5},  {"cmdRH", 6}};
    for (const auto& [name, mode] : buttons) {
        const int m = mode;
        connect(Child<QPushButton>(name), &QPushButton::clicked, this, [this, m] { SetRotation(m); });
    }
    for (int mode : {0, 2, 3, 4, 5, 6})
        Child<QAction>(QStringLiteral("mPRT_%1").arg(mode).toLatin1().constData())->setCheckable(true);
}

void JobPanel::SetRotation(int mode) {
    if (!hooks_.previewHasPicture()) return;
    job_.rotationMode = mode;
    hooks_.refreshPreview();
    for (int m : {0, 2, 3, 4, 5, 6})
        Child<QAction>(QStringLiteral("mPRT_%1").arg(m).toLatin1().constData())->setChecked(m == mode);
}

void JobPanel::ConnectColour() {
    auto* blackWhite = Child<QAction>("mPBW");
    auto toggleBlackWhite = [this, blackWhite] {
        job_.colorMatrix = SetBlackAndWhite(job_.colorMatrix, blackWhite->isChecked());
        hooks_.refreshPreview();
    };
    connect(blackWhite, &QAction::triggered, this, toggleBlackWhite);
    connect(Child<QPushButton>("cmdBW"), &QPushButton::clicked, this, [blackWhite] { blackWhite->trigger(); });
    auto* negative = Child<QAction>("mOptDP");
    connect(negative, &QAction::triggered, this, [this, negative] {
        job_.colorMatrix = SetNegative(job_.colorMatrix, negative->isChecked());
        hooks_.refreshPreview();
    });
    for (int i = 0; i < 3; ++i) {
        auto* channel = Child<QAction>(QStringLiteral("mPCR_%1").arg(i).toLatin1().constData());
        auto* box = Child<QLineEdit>(QStringLiteral("txtRGB_%1").arg(i).toLatin1().constData());
        connect(channel, &QAction::triggered, this, [this, channel, box, blackWhite] {
            box->setText(channel->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            blackWhite->setChecked(false);
        });
        connect(Child<QPushButton>(QStringLiteral("cmdRGB_%1").arg(i).toLatin1().constData()), &QPushButton::clicked,
                channel, &QAction::trigger);
        connect(box, &QLineEdit::textChanged, this, &JobPanel::ApplyChannelWeights);
    }
    auto* matrixPanel = new ColorMatrixPanel(
        job_.colorMatrix, [this] { RefreshIfShown(); },
        [this] { OpenWebPage(QDir(programFolder_).filePath(QStringLiteral("web/matrix.html"))); },
        Child<QWidget>("picImg"));
    connect(Child<QAction>("mPPro"), &QAction::triggered, matrixPanel, &ColorMatrixPanel::Open);
    connect(Child<QAction>("mOptMH"), &QAction::triggered, this, [this] {
        bool ok = false;
        const QString answer = QInputDialog::getText(window_, QStringLiteral("模糊幅度设置"),
                                                     QStringLiteral("请输入模糊量:\r\n(数字越大越模糊,如果不需要模糊设置为0)"),
                                                     QLineEdit::Normal, QString::number(job_.blurAmount), &ok);
        const std::optional<int> amount = ok ? BlurAmountFromAnswer(answer) : std::nullopt;
        if (!amount) return;
        job_.blurAmount = *amount;
        Child<QAction>("mOptMH")->setCheckable(true);
        Child<QAction>("mOptMH")->setChecked(*amount != 0);
        RefreshIfShown();
    });
}

void JobPanel::ApplyChannelWeights() {
    std::optional<float> weights[3];
    for (int i = 0; i < 3; ++i)
        weights[i] = ChannelWeightFromText(Child<QLineEdit>(QStringLiteral("txtRGB_%1").arg(i).toLatin1().constData())->text());
    if (!weights[0] || !weights[1] || !weights[2]) return;
    job_.colorMatrix = SetChannelWeights(job_.colorMatrix, *weights[0], *weights[1], *weights[2]);
    RefreshIfShown();
}

void JobPanel::ConnectOutput() {
    connect(Child<QPushButton>("cmdODir"), &QPushButton::clicked, this, [this] { hooks_.chooseOutputFolder(); });
    connect(Child<QAction>("mTODir"), &QAction::triggered, this, [this] {
        hooks_.showTip(QStringLiteral("【提示】选择输出文件夹,处理好的图片将存放到该文件夹。"));
        hooks_.chooseOutputFolder();
    });
    connect(Child<QComboBox>("cmbEncode"), &QComboBox::currentTextChanged, this,
            [this](const QString& format) { job_.outputFormat = format.toStdString(); });
    auto* prefix = Child<QLineEdit>("txtFileName");
    connect(Child<QCheckBox>("chkRM"), &QCheckBox::toggled, prefix, &QLineEdit::setEnabled);
    connect(prefix, &QLineEdit::textChanged, this,
            [this](const QString& text) { job_.renamePrefix = text.toStdString(); });
}

void JobPanel::ApplyOutputFolder(const QString& folder) {
    if (folder.isEmpty()) return;
    job_.outputFolder = folder.toStdString();
    Child<QLabel>("lOut")->setText(OutputFolderLabel(folder));
}

void JobPanel::ConnectTips() {
    const std::pair<const char*, const char*> boxes[] = {
        {"txtW", "【提示】输入图片的宽度(单位:像素)。"},
        {"txtH", "【提示】输入图片的高度(单位:像素)。"},
        {"txtFileName", "【提示】请输入图片文件名的前缀(如输入Tupian_,那么文件名将类似Tupian_001.jpg)。"},
        {"txtNum", "【提示】请输入图片文件名的顺序号位数(比如输入3,那么文件名将类似Zamo_001.jpg)。"},
        {"txtAlpha", "【提示】请输入水印图片的透明度(0-100，数字越大越不透明)。"},
        {"txtSize", "【提示】请输入水印文字的大小。"},
        {"txtXp", "【提示】请输入数字。该数字指定了图片的左边界。"},
        {"txtYp", "【提示】请输入数字。该数字指定了图片的上边界。"},
    };
    for (const auto& [name, tip] : boxes) {
        auto* box = Child<QLineEdit>(name);
        SelectAllOnFirstClick(box);
        new ClickTip(box, QString::fromUtf8(tip), hooks_.showTip);
    }
    for (int i = 0; i < 3; ++i) {
        new ClickTip(Child<QLineEdit>(QStringLiteral("txtRGB_%1").arg(i).toLatin1().constData()),
                     QStringLiteral("【提示】请输入数字。数字越大该颜色越重(建议0-10之间，可以是小数)。"), hooks_.showTip);
    }
}

}  // namespace zamo
