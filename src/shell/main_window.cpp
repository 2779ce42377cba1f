#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include "border_list.h"
#include "button_painter.h"
#include "desktop_open.h"
#include "list_panel.h"
#include "menu_table.h"
#include "options_dialog.h"
#include "preview_panel.h"
#include "program_folder.h"
#include "settings_store.h"
#include "skins.h"
#include "tip_line.h"
#include "web_pages.h"
#include "wheel_to_arrow.h"

namespace zamo {
namespace {

const QString kNotice = QStringLiteral("【提示】欢迎使用Zamo图片批处理：添加图片，设置尺寸、边框和水印，然后点击“开始处理”。");

template <class W>
W* Make(QWidget* parent, const char* name, QRect twips, const QString& text = {}) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W> ||
                  std::is_base_of_v<QLineEdit, W>) {
        if (!text.isEmpty()) w->setText(text);
    }
    return w;
}

QLabel* Caption(QWidget* parent, const QString& text, QRect twips) {
    auto* label = Make<QLabel>(parent, "", twips, text);
    label->setObjectName(QString());
    return label;
}

}  // namespace

QString MainWindow::Title() {
    return QStringLiteral("Zamo图片批处理%1.%2版").arg(ZAMO_VERSION_MAJOR).arg(ZAMO_VERSION_MINOR);
}

MainWindow::MainWindow(SettingsStore& store, QString programFolder, QWidget* parent)
    : QMainWindow(parent), store_(store), programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Zamo图片批处理"));
    setCentralWidget(new QWidget(this));
    centralWidget()->setObjectName(QStringLiteral("client"));
    BuildBand();
    BuildListAndPreview();
    BuildMenus();
    ConnectCommands();
    BuildPanels();
    resize(Px(10875), Px(7935) + menuBar()->sizeHint().height());
}

void MainWindow::BuildBand() {
    QWidget* c = centralWidget();
    const int h = geometry_.bandHeight;
    const QRect panelRects[6] = {{0, 0, 2325, h},    {2312, 0, 1410, h}, {3709, 0, 2715, h},
                                 {6411, 0, 2640, h}, {9035, 0, 1620, h}, {10620, 0, 1500, h}};
    for (int i = 0; i < 6; ++i) {
        panels_[i] = Make<QFrame>(c, "", panelRects[i]);
        panels_[i]->setObjectName(QStringLiteral("NiceContainr%1").arg(i + 1));
        panels_[i]->setProperty("skinPanel", true);
    }

    // Adding and removing pictures.
    QFrame* p = panels_[0];
    cmdAdd_ = Make<QPushButton>(p, "cmdAdd", {120, 150, 1000, 560}, QStringLiteral("添加图片"));
    cmdDel_ = Make<QPushButton>(p, "cmdDel", {1200, 150, 1000, 560}, QStringLiteral("删除图片"));
    cmdAdds_ = Make<QPushButton>(p, "cmdAdds", {120, 810, 1000, 560}, QStringLiteral("添加文件夹"));
    cmdClr_ = Make<QPushButton>(p, "cmdClr", {1200, 810, 1000, 560}, QStringLiteral("全部清空"));
    cmdDel_->setEnabled(false);
    cmdClr_->setEnabled(false);

    // Size.
    p = panels_[1];
    cmbSize_ = Make<QComboBox>(p, "cmbSize", {60, 120, 1290, 330});
    Caption(p, QStringLiteral("宽度:"), {60, 600, 540, 300});
    txtW_ = Make<QLineEdit>(p, "txtW", {600, 570, 750, 330}, QStringLiteral("500"));
    Caption(p, QStringLiteral("高度:"), {60, 1020, 540, 300});
    txtH_ = Make<QLineEdit>(p, "txtH", {600, 990, 750, 330}, QStringLiteral("0"));
    txtH_->setEnabled(false);

    // Border and watermarks.
    p = panels_[2];
    Caption(p, QStringLiteral("边框:"), {90, 150, 600, 300});
    cmbBK_ = Make<QComboBox>(p, "cmbBK", {690, 120, 1950, 330});
    chkInfoTxt_ = Make<QCheckBox>(p, "chkInfoTxt", {90, 585, 1230, 300}, QStringLiteral("文字水印"));
    Caption(p, QStringLiteral("位置:"), {1350, 585, 600, 300});
    cmbPos_ = Make<QComboBox>(p, "cmbPos", {1920, 555, 720, 330});
    chkInfoImg_ = Make<QCheckBox>(p, "chkInfoImg", {90, 1020, 1230, 300}, QStringLiteral("图片水印"));
    Caption(p, QStringLiteral("位置:"), {1350, 1020, 600, 300});
    cmbPosImg_ = Make<QComboBox>(p, "cmbPosImg", {1920, 990, 720, 330});
    cmbPos_->setEnabled(false);
    cmbPosImg_->setEnabled(false);

    // Output names, format and folder.
    p = panels_[3];
    chkRM_ = Make<QCheckBox>(p, "chkRM", {90, 150, 900, 300}, QStringLiteral("改名:"));
    txtFileName_ = Make<QLineEdit>(p, "txtFileName", {990, 120, 1560, 330}, QStringLiteral("Zamo_"));
    txtFileName_->setEnabled(false);
    // "+ [digits] 位数字": the box sits between the two halves of the caption.
    Caption(p, QStringLiteral("+"), {990, 540, 180, 300});
    txtNum_ = Make<QLineEdit>(p, "txtNum", {1170, 510, 390, 330}, QStringLiteral("4"));
    Caption(p, QStringLiteral("位数字"), {1590, 540, 960, 300});
    Caption(p, QStringLiteral("格式:"), {90, 585, 600, 300});
    cmbEncode_ = Make<QComboBox>(p, "cmbEncode", {90, 930, 900, 330});
    chkFtp_ = Make<QCheckBox>(p, "chkFtp", {90, 1260, 1800, 270}, QStringLiteral("上传到互联网"));
    cmdODir_ = Make<QPushButton>(p, "cmdODir", {1650, 960, 930, 450}, QStringLiteral("输出目录"));

    // Start and stop.
    p = panels_[4];
    cmdDone_ = Make<QPushButton>(p, "cmdDone", {120, 180, 1380, 700}, QStringLiteral("开始处理"));
    cmdStop_ = Make<QPushButton>(p, "cmdStop", {120, 960, 1380, 450}, QStringLiteral("停止处理"));
    cmdStop_->setEnabled(false);
    cmdStop_->setVisible(false);  // shown from the first run on
    progress_ = Make<QProgressBar>(p, "progressRun", {120, 1425, 1380, 90});
    progress_->setTextVisible(false);
    progress_->setVisible(false);

    // Status.
    p = panels_[5];
    lOut_ = Make<QLabel>(p, "lOut", {90, 90, 6000, 300}, QStringLiteral("输出目录:未设置"));
    lSY_ = Make<QLabel>(p, "lSY", {90, 450, 6000, 300}, QStringLiteral("图片水印:无"));
    lTxt_ = Make<QLabel>(p, "lTxt", {90, 810, 6000, 300}, QStringLiteral("文字水印:无"));
    lFile_ = Make<QLabel>(p, "lFile", {90, 1170, 6000, 300}, QStringLiteral("图片数量:0个"));
}

void MainWindow::BuildListAndPreview() {
    QWidget* c = centralWidget();
    frame1_ = Make<QFrame>(c, "Frame1", {0, 1485, 2325, 5400});
    lstFile_ = Make<QListWidget>(frame1_, "lstFile", {60, 200, 2205, 5100});
    lstFile_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    frame2_ = Make<QFrame>(c, "Frame2", {2325, 1485, 8250, 5400});
    picImg_ = Make<QFrame>(frame2_, "picImg", {100, 200, 8050, 5100});
    picImg_->setFocusPolicy(Qt::StrongFocus);
    picImg_->setFrameShape(QFrame::StyledPanel);
    imgM_ = Make<QLabel>(picImg_, "imgM", {0, 0, 8050, 5100});
    imgM_->setScaledContents(true);
    lblPos_ = Make<QLabel>(picImg_, "lblPos", {0, 0, 180, 180});
    lblPos_->setStyleSheet(QStringLiteral("background: red; border-radius: 6px;"));
    lblPos_->setVisible(false);
    txtPicTxt_ = Make<QLineEdit>(picImg_, "txtPicTxt", {200, 4500, 7650, 330});
    txtPicTxt_->setVisible(false);

    // Top tool bar: rotation and mirroring.
    frame4_ = Make<QFrame>(picImg_, "Frame4", {0, -90, geometry_.frame4Width, geometry_.frame4Height});
    const std::pair<const char*, const char*> turns[] = {{"cmdR90", "顺转90"}, {"cmdR270", "逆转90"},
                                                         {"cmdR180", "旋转180"}, {"cmdR0", "原图"},
                                                         {"cmdRV", "水平镜像"}, {"cmdRH", "垂直镜像"}};
    int x = 60;
    for (const auto& [name, caption] : turns) {
        Make<QPushButton>(frame4_, name, {x, 90, 840, 300}, QString::fromUtf8(caption));
        x += 885;
    }

    // Right tool bar: watermark and effect controls.
    frame3_ = Make<QFrame>(picImg_, "Frame3", {0, -90, geometry_.frame3Width, 5100});
    QFrame* r = frame3_;
    Caption(r, QStringLiteral("缩放:"), {90, 150, 1320, 270});
    auto* hscSY = Make<QScrollBar>(r, "hscSY", {90, 420, 1320, 240});
    hscSY->setOrientation(Qt::Horizontal);
    hscSY->setRange(-20, 20);
    // Colour channels: each button over its weight box.
    for (int i = 0; i < 3; ++i) {
        const char* captions[] = {"红", "绿", "蓝"};
        Make<QPushButton>(r, "", {90 + 450 * i, 720, 420, 300}, QString::fromUtf8(captions[i]))
            ->setObjectName(QStringLiteral("cmdRGB_%1").arg(i));
        Make<QLineEdit>(r, "", {90 + 450 * i, 1020, 420, 300}, QStringLiteral("1"))
            ->setObjectName(QStringLiteral("txtRGB_%1").arg(i));
    }
    Caption(r, QStringLiteral("透明:"), {90, 1410, 600, 300});
    Make<QLineEdit>(r, "txtAlpha", {690, 1380, 450, 330}, QStringLiteral("80"));
    auto* vsAlpha = Make<QScrollBar>(r, "vsAlpha", {1170, 1350, 240, 420});
    vsAlpha->setRange(0, 100);
    vsAlpha->setValue(20);
    Caption(r, QStringLiteral("大小:"), {90, 1830, 600, 300});
    Make<QLineEdit>(r, "txtSize", {690, 1800, 450, 330}, QStringLiteral("9"));
    auto* vsSize = Make<QScrollBar>(r, "vsSize", {1170, 1770, 240, 420});
    vsSize->setRange(0, 100);
    Caption(r, QStringLiteral("X-"), {90, 2250, 240, 300});
    Make<QLineEdit>(r, "txtXp", {330, 2220, 1080, 330}, QStringLiteral("0"));
    Caption(r, QStringLiteral("Y-"), {90, 2610, 240, 300});
    Make<QLineEdit>(r, "txtYp", {330, 2580, 1080, 330}, QStringLiteral("0"));
    const std::pair<const char*, const char*> commands[] = {
        {"cmdBW", "黑白效果"}, {"cmdOption", "选项"}, {"cmdPosNum", "输入坐标"},
        {"cmdSetPos", "设置起点"}, {"cmdSetP", "图片水印"}, {"cmdTSet", "文本水印"}};
    int y = 2960;
    for (const auto& [name, caption] : commands) {
        Make<QPushButton>(r, name, {90, y, 1320, 330}, QString::fromUtf8(caption));
        y += 350;
    }
    Make<QLabel>(r, "imgPre", {90, y + 30, 600, 600});
    Make<QLabel>(r, "imgFor", {810, y + 30, 600, 600});

    // The web panel covers the preview while the list is empty.
    web_ = Make<QTextBrowser>(picImg_, "Web", {-30, -30, 8330, 5130});
    web_->setOpenExternalLinks(false);
    web_->setOpenLinks(false);

    lInfo_ = Make<QLabel>(c, "lInfo", {0, 6930, 8000, 255}, QStringLiteral("就绪。"));
    lblNew_ = Make<QLabel>(c, "lblNew", {8700, 6930, 1800, 255},
                           QStringLiteral("<a href=\"news\" style=\"color: red;\">Zamo活动最新专区</a>"));
}

void MainWindow::BuildMenus() {
    for (const MenuRow& row : MainMenus()) {
        QMenu* menu = row.hidden ? new QMenu(this) : menuBar()->addMenu(row.caption);
        menu->setObjectName(row.name);
        if (row.hidden) contextMenus_.insert(row.name, menu);
        QHash<QString, QMenu*> submenus;
        for (const MenuItemRow& item : row.items) {
            QMenu* target = menu;
            if (!item.submenu.isEmpty()) {
                if (!submenus.contains(item.submenu)) {
                    const QString caption = item.submenu == QLatin1String("mPr") ? QStringLiteral("方向旋转")
                                                                                 : QStringLiteral("色彩通道");
                    QMenu* sub = menu->addMenu(caption);
                    sub->setObjectName(item.submenu);
                    submenus.insert(item.submenu, sub);
                }
                target = submenus.value(item.submenu);
            }
            if (item.separatorBefore) target->addSeparator()->setVisible(!item.hidden);
            QAction* action = target->addAction(item.caption);
            action->setObjectName(item.name);
            if (!item.shortcut.isEmpty()) action->setShortcut(QKeySequence(item.shortcut));
            action->setVisible(!item.hidden);
            action->setEnabled(!item.disabled);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
            actions_.insert(item.name, action);
        }
    }
}

void MainWindow::ConnectCommands() {
    auto on = [this](const char* name, auto slot) {
        if (QAction* a = action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, slot);
    };
    on("mExit", [] { QApplication::quit(); });
    on("mUI", [this] { ToggleWindowMode(); });
    on("mKTTool", [this] { frame4_->setVisible(true); });
    on("mKRTool", [this] { frame3_->setVisible(true); });
    on("mReadMe", [this] { OpenTextFile(QDir(programFolder_).filePath(QStringLiteral("ReadMe.txt"))); });
    on("mHWeb", [this] { OpenWebPage(WebPagePath(programFolder_, WebPage::Home)); });
    on("mBBS", [this] { OpenWebPage(WebPagePath(programFolder_, WebPage::Forum)); });
    on("mHNewVer", [this] { OpenWebPage(WebPagePath(programFolder_, WebPage::Download)); });
    on("mAbout", [this] { ShowAbout(); });
    on("mNToday", [this] { ShowToolbox(); });
    on("mTOption", [this] { OpenOptions(); });
    on("mSetFtp", [this] { OpenUploadSettings(); });
    connect(chkFtp_, &QCheckBox::toggled, this, &MainWindow::UploadSwitched);
    connect(&upload_, &UploadSpace::measured, this, [this](double, bool full) { SpaceMeasured(full); });
    connect(findChild<QPushButton*>(QStringLiteral("cmdOption")), &QPushButton::clicked, this, [this] { OpenOptions(); });
    for (const SkinItem& skin : SkinMenuItems()) {
        const int number = skin.number;
        on(QStringLiteral("mSkin_%1").arg(number).toLatin1().constData(), [this, number] { SelectSkin(number); });
    }
    connect(lblNew_, &QLabel::linkActivated, this,
            [this] { OpenWebPage(WebPagePath(programFolder_, WebPage::Promotions)); });
    connect(cmdDone_, &QPushButton::clicked, this, &MainWindow::StartRun);
    connect(cmdStop_, &QPushButton::clicked, this, &MainWindow::StopRun);
    connect(&run_, &BackgroundRun::pictureFinished, this, &MainWindow::OnPictureFinished);
    connect(&run_, &BackgroundRun::finished, this, &MainWindow::OnRunFinished);
    connect(web_, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { OpenWebPage(url.toString()); });
}

void MainWindow::LoadStep(const QStringList& commandLinePictures) {
    LoadSettings(store_, programFolder_, app_, job_);
    ShowWebPanel(app_.bShowToday);
    InstallButtonPainter(this);
    SelectSkin(16);
    chkInfoTxt_->setStyleSheet(QStringLiteral("background: rgb(232,240,251);"));
    chkInfoImg_->setStyleSheet(QStringLiteral("background: rgb(232,240,251);"));
    chkRM_->setStyleSheet(QStringLiteral("background: rgb(224,235,251);"));
    chkFtp_->setStyleSheet(QStringLiteral("background: rgb(224,235,250);"));
    InstallWheelToArrow(picImg_);

    job_.renamePrefix = txtFileName_->text().toStdString();
    job_.borderFile.clear();
    job_.watermarkImage.clear();
    job_.imageScale = 1.0f;
    const QString workingRoot = WorkingRoot(programFolder_);
    SetOutputFolder(QDir(workingRoot).filePath(QStringLiteral("zp")));
    imgM_->setGeometry(0, 0, picImg_->width(), picImg_->height());

    const QStringList positions = {QStringLiteral("右下"), QStringLiteral("左下"), QStringLiteral("左上"),
                                   QStringLiteral("右上"), QStringLiteral("居中"), QStringLiteral("自定义")};
    cmbPos_->addItems(positions);
    cmbPosImg_->addItems(positions);
    cmbPos_->setCurrentIndex(-1);
    cmbPosImg_->setCurrentIndex(-1);
    cmbEncode_->addItems({QStringLiteral("JPG"), QStringLiteral("PNG"), QStringLiteral("GIF"),
                          QStringLiteral("TIFF"), QStringLiteral("BMP")});
    cmbEncode_->setCurrentIndex(0);
    cmbSize_->addItems({QStringLiteral("限制宽度"), QStringLiteral("主图310X310"), QStringLiteral("主图500X500"),
                        QStringLiteral("招牌950X120"), QStringLiteral("店标100X100"), QStringLiteral("适应边框尺寸"),
                        QStringLiteral("图片原始尺寸"), QStringLiteral("自定义尺寸...")});
    cmbSize_->setCurrentIndex(0);
    job_.watermarkMatrix = DefaultWatermarkMatrix();
    job_.colorMatrix = IdentityMatrix();
    cmbBK_->addItems(BorderListEntries(QDir(programFolder_).filePath(QStringLiteral("bk"))));
    cmbBK_->setCurrentIndex(0);
    findChild<QLineEdit*>(QStringLiteral("txtSize"))->setText(QString::number(job_.textSize));

    listPanel_->AppendAll(commandLinePictures);

    setWindowTitle(Title());
    ShowTip(kNotice);
    MakeWorkingFolders(workingRoot);
    upload_.SetUpHostedAccount(programFolder_, QDir(workingRoot).filePath(QStringLiteral("sys")));
    if (app_.bNewVer) StartUpdater();
}

void MainWindow::SetOutputFolder(const QString& folder) {
    job_.outputFolder = folder.toStdString();
    lOut_->setText(QStringLiteral("输出文件夹:") + folder);
}

void MainWindow::ShowNotice() { ShowTip(kNotice); }

void MainWindow::ShowTip(const QString& text) { lInfo_->setText(TipText(text)); }

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Relayout();
}

void MainWindow::Relayout() {
    const MainLayout l = ComputeMainLayout(centralWidget()->size(), geometry_);
    panels_[5]->setGeometry(l.statusPanel);
    panels_[5]->setVisible(l.statusPanelVisible);
    if (!l.statusPanelVisible) {
        web_->setVisible(false);
    } else if (lstFile_->count() == 0 && app_.bShowToday) {
        ShowWebPanel(true);
    }
    frame1_->setGeometry(l.frame1);
    frame2_->setGeometry(l.frame2);
    lInfo_->setGeometry(l.tipLine);
    lblNew_->setGeometry(l.promoLink);
    lstFile_->setGeometry(l.list);
    picImg_->setGeometry(l.preview);
    frame3_->setGeometry(l.rightBar);
    frame4_->setGeometry(l.topBar);
    web_->setGeometry(l.webPanel);
    txtPicTxt_->setGeometry(l.noteBox);
}

void MainWindow::ShowWebPanel(bool show) {
    if (show) web_->setSource(QUrl::fromLocalFile(WebPagePath(programFolder_, WebPage::Welcome)));
    web_->setVisible(show);
    if (show) web_->raise();
}

void MainWindow::SelectSkin(int number) {
    ApplySkin(this, number);
    skin_ = number;
    for (const SkinItem& skin : SkinMenuItems())
        action(QStringLiteral("mSkin_%1").arg(skin.number))->setChecked(skin.number == number);
}

void MainWindow::ToggleWindowMode() {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
        showNormal();
    } else {
        showMaximized();
    }
}

void MainWindow::ShowAbout() {
    ShowTip(kNotice);
    QMessageBox::information(
        this, Title(),
        Title() + QStringLiteral("\n\n发行:Zamo开发组\n\n程序设计:Zamo开发组\n\n发布日期:2010年3月5日"));
}

void MainWindow::ShowToolbox() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("frmTool"));
    dialog.setWindowTitle(QStringLiteral("Zamo工具箱"));
    dialog.resize(Px(7080), Px(5430));
    auto* web = new QTextBrowser(&dialog);
    web->setObjectName(QStringLiteral("Web"));
    web->setGeometry(0, 0, Px(7080), Px(5430));
    web->setOpenLinks(false);
    web->setSource(QUrl::fromLocalFile(WebPagePath(programFolder_, WebPage::Toolbox)));
    dialog.exec();
}

void MainWindow::OpenOptions() {
    ShowTip(QStringLiteral("【提示】请根据需要设置相关参数。"));
    OptionsDialog dialog(store_, app_, job_, this);
    connect(&dialog, &OptionsDialog::redrawRequested, this, [this] { preview_->Refresh(); });
    dialog.exec();
}

void MainWindow::StartUpdater() {
    const QString updater = QDir(programFolder_).filePath(QStringLiteral("zamo-update"));
    if (!QFileInfo(updater).isExecutable()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProcess::startDetached(updater, {});
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
}

}  // namespace zamo
