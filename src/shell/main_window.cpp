/*
 * Builds the main window's controls, places them by the twips design geometry, and wires the
 * menus, panels and runs together. The constructor makes the frames and panels first, then builds
 * the menus from the menu table, reusing each panel's own actions by object name, and connects the
 * commands. LoadStep, called once after the window is shown, loads the settings into the model and
 * app_, applies a skin and fills the panels. Every resize of the window or of its central widget
 * reruns ComputeMainLayout through Relayout. ShowTip writes the tip line and keeps the full text
 * in tip_ for later additions.
 */
#include "shell/main_window.h"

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

#include "job/job_panel.h"
#include "job/job_panel_rules.h"
#include "job/preview_panel.h"
#include "job/target_bar.h"
#include "list/list_panel.h"
#include "platform/button_painter.h"
#include "platform/desktop_open.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/skins.h"
#include "platform/twips.h"
#include "platform/wheel_to_arrow.h"
#include "shell/about_box.h"
#include "shell/menu_table.h"
#include "shell/options_dialog.h"
#include "shell/tip_line.h"
#include "shell/web_pages.h"
#include "shell/window_tips.h"
#include "space/space_manager.h"

namespace zamo {
namespace {

// The text the tip line falls back to when WindowTips resets it.
const QString kReady = QStringLiteral("就绪。");
const QString kNotice = QStringLiteral("【提示】欢迎使用Zamo图片批处理：添加图片，设置尺寸、边框和水印，然后点击“开始处理”。");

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
    BuildFrames();

    preview_ = new PreviewPanel(model_, frame2_, this);
    picImg_ = preview_->box();
    // Both tool bars start at the box's origin; Relayout gives them their real places.
    frame4_ = MakeControl<QFrame>(picImg_, QStringLiteral("Frame4"), {0, -90, geometry_.frame4Width, geometry_.frame4Height});
    frame3_ = MakeControl<QFrame>(picImg_, QStringLiteral("Frame3"), {0, -90, geometry_.frame3Width, 5100});
    // The tool bars cover the picture: they show only while the pointer is near them.
    frame3_->setVisible(false);
    frame4_->setVisible(false);
    preview_->SetToolBars(frame3_, frame4_);
    targetBar_ = new TargetBar(model_, *preview_, frame2_, this);
    // The job and list panels get the frames and controls they work in, and some of them, such as
    // panels_[5], frame3_ and picImg_, are shared by both.
    jobPanel_ = new JobPanel(model_, store_, programFolder_,
                             {panels_[1], panels_[2], panels_[3], panels_[5], frame3_, frame4_, picImg_}, this);
    // The list keeps its files in the user folder under the working root.
    listPanel_ = new ListPanel(QDir(WorkingRoot(programFolder_)).filePath(QStringLiteral("user")),
                               {this, panels_[0], frame1_, panels_[5], picImg_, preview_->image(), frame3_}, this);
    // The web panel covers the preview while the list is empty.
    web_ = MakeControl<QTextBrowser>(picImg_, QStringLiteral("Web"), {-30, -30, 8330, 5130});
    // Neither the browser nor Qt follows its links; anchorClicked, connected in ConnectCommands,
    // opens them with the desktop.
    web_->setOpenExternalLinks(false);
    web_->setOpenLinks(false);
    BuildRunPanel();

    // The panels' actions are passed in so the menus reuse them rather than new ones, keeping each
    // panel's own connections.
    BuildMenus(jobPanel_->actions() + listPanel_->actions() + preview_->actions() + targetBar_->actions());
    // The context menus exist only after BuildMenus, made from the table's hidden rows.
    listPanel_->SetContextMenu(contextMenu(QStringLiteral("mLst")));
    preview_->SetContextMenu(contextMenu(QStringLiteral("mImgOpt")));
    ConnectCommands();
    ConnectPanels();
    ConnectCatalog();
    // The design size is also the smallest: below it the start button and the tip line leave the window.
    centralWidget()->setMinimumSize(Px(10875), Px(7935));
    ConnectViewer();
    ConnectWatch();
    BuildCheckReport();
    // The check report docked beside the panels narrows them without resizing the window.
    centralWidget()->installEventFilter(this);
    // The menu bar's height is added so that the central widget starts at the design size.
    resize(Px(10875), Px(7935) + menuBar()->sizeHint().height());
}

void MainWindow::BuildFrames() {
    QWidget* c = centralWidget();
    const DesignGeometry& g = geometry_;
    const int h = g.bandHeight;
    // Every panel spans the band's full height; the sixth, for the status, starts 1500 wide and
    // Relayout sizes it.
    const QRect panelRects[6] = {{0, 0, g.panel1Width, h},
                                 {g.panel2Left, 0, g.panel2Width, h},
                                 {g.panel3Left, 0, g.panel3Width, h},
                                 {g.panel4Left, 0, g.panel4Width, h},
                                 {g.panel5Left, 0, g.panel5Width, h},
                                 {g.panel6Left, 0, 1500, h}};
    for (int i = 0; i < 6; ++i) {
        // Object names count the panels from 1, panels_ from 0.
        panels_[i] = MakeControl<QFrame>(c, QStringLiteral("NiceContainr%1").arg(i + 1), panelRects[i]);
        panels_[i]->setProperty("skinPanel", true);
    }
    // These rectangles hold only until the first Relayout.
    frame1_ = MakeControl<QFrame>(c, QStringLiteral("Frame1"), {0, 1485, 2325, 5400});
    frame2_ = MakeControl<QFrame>(c, QStringLiteral("Frame2"), {2325, 1485, 8250, 5400});
    lInfo_ = MakeControl<QLabel>(c, QStringLiteral("lInfo"), {0, 6930, 8000, 255}, kReady);
    // WindowTips calls this to put kReady back on the tip line and clear its hover text.
    windowTips_ = new WindowTips(this, [this] {
        lInfo_->setText(kReady);
        lInfo_->setToolTip(QString());
    });
    lblNew_ = MakeControl<QLabel>(c, QStringLiteral("lblNew"), {8700, 6930, 1800, 255},
                                  QStringLiteral("<a href=\"news\" style=\"color: red;\">Zamo活动最新专区</a>"));
}

// Start and stop.
void MainWindow::BuildRunPanel() {
    QFrame* p = panels_[4];
    // The run buttons and the progress bar sit in the fifth panel, in twips from its corner.
    cmdDone_ = MakeControl<QPushButton>(p, QStringLiteral("cmdDone"), {120, 180, 1380, 700}, QStringLiteral("开始处理"));
    cmdStop_ = MakeControl<QPushButton>(p, QStringLiteral("cmdStop"), {120, 960, 1380, 450}, QStringLiteral("停止处理"));
    cmdStop_->setEnabled(false);
    cmdStop_->setVisible(false);  // shown from the first run on
    progress_ = MakeControl<QProgressBar>(p, QStringLiteral("progressRun"), {120, 1425, 1380, 90});
    progress_->setTextVisible(false);
    progress_->setVisible(false);
}

// The menus from the menu table; a command a panel owns keeps its panel's
// action, which the table gives its caption, shortcut and start state.
void MainWindow::BuildMenus(const QList<QAction*>& panelActions) {
    QHash<QString, QAction*> owned;
    // Panel actions are keyed by object name, which must equal the table's item name for the
    // action to be reused.
    for (QAction* a : panelActions) owned.insert(a->objectName(), a);
    for (const MenuRow& row : MainMenus()) {
        // A hidden row becomes a context menu kept in contextMenus_ instead of an entry on the
        // menu bar.
        QMenu* menu = row.hidden ? new QMenu(this) : menuBar()->addMenu(row.caption);
        menu->setObjectName(row.name);
        if (row.hidden) contextMenus_.insert(row.name, menu);
        QHash<QString, QMenu*> submenus;
        for (const MenuItemRow& item : row.items) {
            QMenu* target = menu;
            if (!item.submenu.isEmpty()) {
                if (!submenus.contains(item.submenu)) {
                    // Only two submenu names are told apart: mPr gets the rotation caption, and
                    // any other name gets the colour channel caption.
                    const QString caption = item.submenu == QLatin1String("mPr") ? QStringLiteral("方向旋转")
                                                                                 : QStringLiteral("色彩通道");
                    QMenu* sub = menu->addMenu(caption);
                    sub->setObjectName(item.submenu);
                    submenus.insert(item.submenu, sub);
                }
                target = submenus.value(item.submenu);
            }
            // The separator is hidden with its hidden item, so a hidden item leaves no lone line.
            if (item.separatorBefore) target->addSeparator()->setVisible(!item.hidden);
            QAction* action = owned.value(item.name);
            // An item no panel owns gets a new action owned by the window; ConnectCommands
            // connects those the window handles.
            if (!action) {
                action = new QAction(this);
                action->setObjectName(item.name);
            }
            target->addAction(action);
            // The table's settings overwrite what the panel set on its own action, including its
            // enabled and checked states.
            action->setText(item.caption);
            if (!item.shortcut.isEmpty()) action->setShortcut(QKeySequence(item.shortcut));
            action->setVisible(!item.hidden);
            action->setEnabled(!item.disabled);
            action->setCheckable(item.checkable);
            action->setChecked(item.checked);
            // A name listed twice in the table keeps the last action added.
            actions_.insert(item.name, action);
        }
    }
}

void MainWindow::ConnectCommands() {
    // A name with no action is skipped without a connection; a slot may take or ignore triggered's
    // checked flag.
    auto on = [this](const char* name, auto slot) {
        if (QAction* a = action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, slot);
    };
    on("mExit", [] { QApplication::quit(); });
    on("mUI", [this] { ToggleWindowMode(); });
    // These items are checkable, and their checked state pins or unpins the matching tool bar.
    on("mKTTool", [this](bool on) { preview_->PinToolBar(PreviewPanel::ToolBar::Top, on); });
    on("mKRTool", [this](bool on) { preview_->PinToolBar(PreviewPanel::ToolBar::Right, on); });
    on("mReadMe", [this] { OpenGuide(); });
    on("mHWeb", [this] { OpenPage(WebPagePath(programFolder_, WebPage::Home)); });
    on("mBBS", [this] { OpenPage(WebPagePath(programFolder_, WebPage::Forum)); });
    on("mHNewVer", [this] { OpenPage(WebPagePath(programFolder_, WebPage::Download)); });
    on("mAbout", [this] { ShowAbout(); });
    on("mNToday", [this] { ShowToolbox(); });
    on("mTOption", [this] { OpenOptions(); });
    on("mSetFtp", [this] { OpenUploadSettings(); });
    on("mCap", [this] { OpenCamera(); });
    on("mNMySpace", [this] {
        ShowTip(QString::fromUtf8(kSpaceManagerTip));
        // The hosted space is refreshed before its state is handed to the space manager.
        upload_.RefreshHostedSpace();
        OpenSpaceManager(this, upload_.hosted(), upload_.spaceCapacity(), WebPagePath(programFolder_, WebPage::SpaceAd),
                         upload_.options());
    });
    // Only the full flag of a measurement is used; the measured amount is dropped.
    connect(&upload_, &UploadSpace::measured, this, [this](double, bool full) { SpaceMeasured(full); });
    for (const SkinItem& skin : SkinMenuItems()) {
        const int number = skin.number;
        // Each skin's item is found by its number and selects that skin; SelectSkin then updates
        // the check marks.
        on(QStringLiteral("mSkin_%1").arg(number).toLatin1().constData(), [this, number] { SelectSkin(number); });
    }
    connect(lblNew_, &QLabel::linkActivated, this,
            [this] { OpenPage(WebPagePath(programFolder_, WebPage::Promotions)); });
    connect(cmdDone_, &QPushButton::clicked, this, &MainWindow::StartRun);
    connect(cmdStop_, &QPushButton::clicked, this, &MainWindow::StopRun);
    connect(&run_, &BackgroundRun::pictureFinished, this, &MainWindow::OnPictureFinished);
    connect(&run_, &BackgroundRun::finished, this, &MainWindow::OnRunFinished);
    connect(web_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { OpenPage(url.toString()); });
}

void MainWindow::LoadStep(const QStringList& commandLinePictures) {
    // The stored settings replace the model's job as a whole; the app_ options read with them
    // decide the web panel and the updater.
    JobSettings job = model_.job();
    LoadSettings(store_, programFolder_, app_, job);
    model_.Replace(job);
    ShowWebPanel(app_.bShowToday);
    InstallButtonPainter(this);
    // Skin 16 is applied on every start.
    SelectSkin(16);
    InstallWheelToArrow(picImg_);

    const QString workingRoot = WorkingRoot(programFolder_);
    // This runs after the settings are loaded, so the job's output folder is set to the default on
    // every start.
    SetOutputFolder(DefaultOutputFolder(programFolder_));
    // The image fills the preview box at its current size.
    preview_->image()->setGeometry(0, 0, picImg_->width(), picImg_->height());
    jobPanel_->FillChoices();

    // The command line's pictures are added only after the job panel's choices are filled.
    listPanel_->AppendAll(commandLinePictures);

    setWindowTitle(Title());
    ShowTip(kNotice);
    // The working folders and the default output folder are made when absent; mkpath leaves an
    // existing folder alone.
    MakeWorkingFolders(workingRoot);
    QDir().mkpath(DefaultOutputFolder(programFolder_));
    upload_.SetUpHostedAccount(programFolder_, QDir(workingRoot).filePath(QStringLiteral("sys")));
    if (app_.bNewVer) StartUpdater();
}

void MainWindow::SetOutputFolder(const QString& folder) {
    model_.Edit(JobChange::Output, [&](JobSettings& job) { job.outputFolder = folder.toStdString(); });
    // The job changes first, then the job panel shows its new folder.
    jobPanel_->ShowOutputFolder();
}

void MainWindow::ShowNotice() { ShowTip(kNotice); }

void MainWindow::ShowTip(const QString& text) {
    // tip_ keeps the full text, which OpenOutputFolder later extends; the label shows TipText's
    // form of it.
    tip_ = text;
    lInfo_->setText(TipText(text));
    // The line is narrower than many tips: the whole text stays readable.
    lInfo_->setToolTip(WithoutLineBreaks(text));
    // Tells WindowTips a tip was written, so that it can later reset the line.
    windowTips_->Written();
}

// Opening with the desktop's programs: where that fails the tip line says so.
void MainWindow::OpenGuide() {
    const QString guide = QDir(programFolder_).filePath(QStringLiteral("ReadMe.txt"));
    // Only Missing and NoOpener produce a message; any other result leaves the tip line as it is.
    OpenTextFile(guide, this, [this, guide](OpenResult result) {
        if (result == OpenResult::Missing) ShowTip(QStringLiteral("【错误提示】找不到使用指南:") + guide);
        if (result == OpenResult::NoOpener)
            ShowTip(QStringLiteral("【错误提示】无法打开使用指南:桌面没有可以打开文本文件的程序。文件在:") + guide);
    });
}

void MainWindow::OpenPage(const QString& page) {
    OpenWebPage(page, this, [this, page](OpenResult result) {
        if (result == OpenResult::Missing) ShowTip(QStringLiteral("【错误提示】找不到网页:") + page);
        if (result == OpenResult::NoOpener)
            ShowTip(QStringLiteral("【错误提示】无法打开网页:桌面没有可以打开网页的程序。"));
    });
}

void MainWindow::OpenOutputFolder(const QString& folder) {
    // After a run: the run's own closing line stays, the failure follows it.
    OpenFolder(folder, this, [this](OpenResult result) {
        // Only a missing opener is reported, added to the current tip text rather than replacing
        // it.
        if (result != OpenResult::NoOpener) return;
        ShowTip(tip_ + QStringLiteral("无法打开输出文件夹:桌面没有可以打开文件夹的程序。"));
        windowTips_->Keep();
    });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Relayout();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Covers a central widget that changes size while the window does not; the event then goes on
    // to the base filter.
    if (watched == centralWidget() && event->type() == QEvent::Resize) Relayout();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Relayout() {
    // The target bar's wanted state decides whether the preview leaves room for the strip.
    const MainLayout l = ComputeMainLayout(centralWidget()->size(), geometry_, targetBar_->wanted());
    panels_[5]->setGeometry(l.statusPanel);
    panels_[5]->setVisible(l.statusPanelVisible);
    // A hidden status panel also hides the web panel; once it shows again, the web panel comes
    // back only with an empty list and bShowToday set.
    if (!l.statusPanelVisible) {
        web_->setVisible(false);
    } else if (listPanel_->pictures().isEmpty() && app_.bShowToday) {
        ShowWebPanel(true);
    }
    frame1_->setGeometry(l.frame1);
    frame2_->setGeometry(l.frame2);
    lInfo_->setGeometry(l.tipLine);
    lblNew_->setGeometry(l.promoLink);
    listPanel_->view()->setGeometry(l.list);
    picImg_->setGeometry(l.preview);
    frame3_->setGeometry(l.rightBar);
    frame4_->setGeometry(l.topBar);
    web_->setGeometry(l.webPanel);
    // Without the strip the rectangle is empty, which leaves the bar no area.
    targetBar_->widget()->setGeometry(l.targetBar);
    listPanel_->noteBox()->setGeometry(l.noteBox);
}

void MainWindow::ShowWebPanel(bool show) {
    // The welcome page is loaded again on each showing, and the panel is raised above the box's
    // other children.
    if (show) web_->setSource(QUrl::fromLocalFile(WebPagePath(programFolder_, WebPage::Welcome)));
    web_->setVisible(show);
    if (show) web_->raise();
}

void MainWindow::SelectSkin(int number) {
    ApplySkin(this, number);
    skin_ = number;
    // Only the chosen skin's item ends up checked; every other skin item is unchecked.
    for (const SkinItem& skin : SkinMenuItems())
        action(QStringLiteral("mSkin_%1").arg(skin.number))->setChecked(skin.number == number);
}

void MainWindow::ToggleWindowMode() {
    // A maximized or minimized window goes back to normal; a normal one is maximized.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
        showNormal();
    } else {
        showMaximized();
    }
}

void MainWindow::ShowAbout() {
    ShowTip(kNotice);
    ShowAboutBox(this, Title(), QStringLiteral(ZAMO_RELEASE_DATE));
}

void MainWindow::ShowToolbox() {
    // The toolbox is a modal dialog 7080 by 5430 twips, 472 by 362 pixels, whose browser fills it
    // and follows no links.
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
    // The dialog edits a copy of the job; redrawRequested pushes the copy to the model while it is
    // open, and the copy is applied once more on close, whatever the dialog's result.
    JobSettings job = model_.job();
    OptionsDialog dialog(store_, app_, job, this);
    // job is captured by reference; the connection lasts only as long as the dialog, which is
    // destroyed before job at the end of this method.
    connect(&dialog, &OptionsDialog::redrawRequested, this, [this, &job] { model_.Replace(job); });
    dialog.exec();
    model_.Replace(job);
}

void MainWindow::StartUpdater() {
    // Beside zamo: the program folder in a build, bin/ of an installation.
    const QString updater = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("zamo-update"));
    // Nothing happens when no executable updater sits beside the program.
    if (!QFileInfo(updater).isExecutable()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QProcess::startDetached(updater, {});
    // processEvents lets the wait cursor show while the updater starts, before it is restored.
    QApplication::processEvents();
    QApplication::restoreOverrideCursor();
}

}  // namespace zamo
