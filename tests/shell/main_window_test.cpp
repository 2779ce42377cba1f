// The main window as a user meets it: real widgets on the offscreen platform,
// a real settings file and program folder in a scratch folder.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "job/border_list.h"
#include "platform/settings_store.h"
#include "shell/about_box.h"
#include "shell/command_line.h"
#include "shell/main_layout.h"
#include "shell/main_window.h"
#include "shell/tip_line.h"
#include "test_program_folder.h"

using namespace zamo;

namespace {

// One expected menu entry, read row by row against the real menu. An empty name marks a separator,
// and the test then checks only its visibility. `checked` has three states: -1 means the action
// must not be checkable, 0 means checkable and off, 1 means checkable and on.
struct ExpectedItem {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool visible;
    // Compared only for visible entries, so a hidden entry's row may hold any value here.
    bool enabled;
    int checked;  // -1: not checkable
};

// The menu bar as the user sees it, menu by menu.
const std::vector<std::pair<QString, std::vector<ExpectedItem>>> kMenuBar = {
    {"文件(&F)",
     {{"mAddDir", "添加文件夹内全部图片...", "Ctrl+D", true, true, -1},
      {"mAddFile", "添加单张或多张图片...", "Ctrl+F", true, true, -1},
      {"mDelFile", "删除所选图片", "", true, false, -1},
      {"mUndoDel", "取消当前删除", "", true, false, -1},
      {"mClear", "清空添加的全部图片", "Ctrl+L", true, false, -1},
      {"", "", "", true, true, -1},
      {"mCap", "摄像头拍照...", "", true, true, -1},
      {"mWatch", "监视文件夹...", "", true, true, -1},
      {"", "", "", true, true, -1},
      {"mExit", "退    出", "Ctrl+Q", true, true, -1}}},
    {"浏览(&B)",
     {{"mLBBrows", "多图列表浏览原图", "", true, true, -1},
      {"mLSBrows", "幻灯片模式浏览原图", "", true, true, -1},
      {"", "", "", true, true, -1},
      {"mFBrows", "全屏浏览原始图", "", true, true, -1},
      {"mFBrows2", "全屏浏览处理图", "", true, true, -1}}},
    {"调整(&P)",
     {{"mOptMH", "图像模糊...", "", false, true, -1},
      {"mPr", "方向旋转", "", true, true, -1},
      {"mPC", "色彩通道", "", true, true, -1},
      {"", "", "", false, true, -1},
      {"mPPro", "高级...", "", false, true, -1},
      {"mPBW", "黑白照片", "", true, true, 0},
      {"mOptDP", "底片效果", "", true, true, 0}}},
    {"设置(&T)",
     {{"mSetTxt", "文字水印...", "Ctrl+T", true, true, -1},
      {"mSetImg", "图片水印...", "Ctrl+P", true, true, -1},
      {"mTRect", "主图起始点", "Ctrl+S", true, true, -1},
      {"mAddURLTxt2", "图片说明", "", true, true, -1},
      {"", "", "", true, true, -1},
      {"mTODir", "输出目录...", "", true, true, -1},
      {"mTargets", "输出规格...", "Ctrl+G", true, true, -1},
      {"mCheck", "检查...", "Ctrl+E", true, true, -1},
      {"", "", "", true, true, -1},
      {"mShowOn2", "实时预览开关", "", true, true, 1},
      {"mTOption", "选项...", "Ctrl+O", true, true, -1},
      {"", "", "", true, true, -1},
      {"mSaveJob", "保存任务...", "", true, true, -1},
      {"mLoadJob", "载入任务...", "", true, true, -1},
      {"mLoadCatalog", "载入商品表...", "", true, true, -1}}},
    {"网络(&N)",
     {{"mSetFtp", "参数设置...", "Ctrl+N", true, true, -1},
      {"", "", "", true, true, -1},
      {"mNMySpace", "空间管理", "Ctrl+W", true, true, -1},
      {"", "", "", true, true, -1},
      {"mNToday", "网络工具箱", "F6", true, true, -1}}},
    {"界面(&K)",
     {{"mUI", "简约/全屏模式转换", "Ctrl+K", true, true, -1},
      {"", "", "", true, true, -1},
      {"mKTTool", "显示顶部工具条", "", true, true, 0},
      {"mKRTool", "显示右侧工具条", "Ctrl+R", true, true, 0},
      {"", "", "", false, true, -1},
      {"mSkin_2", "皮肤1", "", false, true, 0},
      {"mSkin_5", "皮肤2", "", false, true, 0},
      {"mSkin_8", "皮肤3", "", false, true, 0},
      {"mSkin_11", "皮肤4", "", false, true, 0},
      {"mSkin_12", "皮肤5", "", false, true, 0},
      {"mSkin_13", "皮肤6", "", false, true, 0},
      {"mSkin_16", "皮肤7(默认)", "", false, true, 1}}},
    {"帮助(&H)",
     {{"mReadMe", "使用指南", "F2", true, true, -1},
      {"mHWeb", "官方网站", "F3", true, true, -1},
      {"mBBS", "交流论坛", "F4", true, true, -1},
      {"mHNewVer", "下载新版本", "F5", false, true, -1},
      {"", "", "", true, true, -1},
      {"mAbout", "关于Zamo...", "F1", true, true, -1}}},
};

}  // namespace

// Each test builds its own window over its own settings file in `dir_`. All windows share the one
// program folder made in initTestCase, so a file a test leaves there is seen by every later test.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // The scratch folder lasts for the whole run and goes away with the test object. Settings
    // files, program folder, pictures and child-process homes all live under it.
    QTemporaryDir dir_;
    QString programFolder() const { return dir_.filePath("program"); }

    // The window is shown before LoadStep runs, and the tests rely on that for their isVisible,
    // geometry and modal-window checks. `pictures` is passed straight to LoadStep, as command-line
    // pictures would be.
    std::unique_ptr<MainWindow> NewWindow(SettingsStore& store, const QStringList& pictures = {}) {
        auto window = std::make_unique<MainWindow>(store, programFolder());
        window->show();
        window->LoadStep(pictures);
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        // The program folder is built once for the run. Every window's LoadStep then finds it, and
        // creates the "zp" and "user" folders inside it.
        QVERIFY(MakeTestProgramFolder(programFolder()));
    }

    // Walks kMenuBar alongside the real menu bar. The counts must match exactly, so a new, moved
    // or removed menu entry needs the same change in the table.
    void menuBarMatchesTheTable() {
        SettingsStore store(dir_.filePath("menu.ini"));
        auto window = NewWindow(store);
        const QList<QAction*> menus = window->menuBar()->actions();
        QCOMPARE(menus.size(), int(kMenuBar.size()));
        for (std::size_t m = 0; m < kMenuBar.size(); ++m) {
            // `caption` is the menu title with its "&" accelerator, e.g. "文件(&F)". `items` are its
            // entries in order.
            const auto& [caption, items] = kMenuBar[m];
            QCOMPARE(menus[m]->text(), caption);
            const QList<QAction*> actual = menus[m]->menu()->actions();
            QCOMPARE(actual.size(), int(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i) {
                const ExpectedItem& e = items[i];
                QAction* a = actual[i];
                // Labels each failure with the menu and position, e.g. "文件(&F) #5" for the first
                // separator in the file menu.
                const QString where = caption + " #" + QString::number(i);
                // A separator must stand exactly where the table has an empty name, and nowhere
                // else.
                QVERIFY2(a->isSeparator() == (*e.name == 0), qPrintable(where));
                QVERIFY2(a->isVisible() == e.visible, qPrintable(where));
                if (a->isSeparator()) continue;
                // Submenu entries such as "mPr" and "mPC" carry their name on the submenu, not on
                // the action that opens it.
                const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
                QCOMPARE(name, QString::fromUtf8(e.name));
                QCOMPARE(a->text(), QString::fromUtf8(e.caption));
                // An empty shortcut string yields an empty QKeySequence, which matches an action
                // with no shortcut.
                QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
                if (e.visible) QVERIFY2(a->isEnabled() == e.enabled, qPrintable(where));  // hidden ones cannot fire
                QVERIFY2(a->isCheckable() == (e.checked >= 0), qPrintable(where));
                // Only checkable entries have their state compared: 1 must be checked, 0
                // unchecked.
                if (e.checked >= 0) QVERIFY2(a->isChecked() == (e.checked == 1), qPrintable(where));
            }
        }
        // The rotation submenu with its separator, the channels all checked.
        QStringList rotation;
        // Separators are written as "-" so the expected list can show where they fall.
        for (QAction* a : window->findChild<QMenu*>("mPr")->actions()) rotation << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(rotation, (QStringList{"取消旋转", "-", "顺转90度", "逆转90度", "旋转180度", "水平镜像", "垂直镜像"}));
        // The three colour-channel actions, numbered 0 to 2, all start checked.
        for (int i = 0; i < 3; ++i) QVERIFY(window->action(QString("mPCR_%1").arg(i))->isChecked());
        // The preview's context menu.
        QStringList preview;
        for (QAction* a : window->contextMenu("mImgOpt")->actions()) preview << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(preview, (QStringList{"设置文字水印", "设置图片水印", "添加图片说明", "-", "设定起始点", "坐标定位", "-",
                                       "复制图片", "-", "实时预览", "全屏预览"}));
        // Coordinate positioning starts disabled, while live preview starts checked.
        QVERIFY(!window->action("mXYPos")->isEnabled());
        QVERIFY(window->action("mShowOn")->isChecked());
    }

    // TipText keeps up to 120 characters unchanged. Longer texts get "..." appended. At 121 the
    // whole text is kept, while 300 is cut to 230, so the cut only bites past 230.
    void tipLineCutsLongTexts() {
        QCOMPARE(TipText(QString(120, 'a')), QString(120, 'a'));
        QCOMPARE(TipText(QString(121, 'b')), QString(121, 'b') + "...");
        QCOMPARE(TipText(QString(300, 'c')), QString(230, 'c') + "...");
        SettingsStore store(dir_.filePath("tip.ini"));
        auto window = NewWindow(store);
        // The tip line applies the same rule: 125 wide characters stay whole and gain "...".
        window->ShowTip(QString(125, QChar(0x56FE)));
        QCOMPARE(window->findChild<QLabel*>("lInfo")->text(), QString(125, QChar(0x56FE)) + "...");
        // One line whatever the text holds: a second one would push both half out of the line.
        auto* tip = window->findChild<QLabel*>("lInfo");
        window->ShowTip("【提示】成功设置文字水印:Zamo图片批处理\n");
        // A trailing newline becomes a trailing space rather than being dropped.
        QCOMPARE(tip->text(), QString("【提示】成功设置文字水印:Zamo图片批处理 "));
        window->ShowTip("a\r\nb\rc");
        // "\r\n" turns into one space, like a lone "\r", so "a\r\nb\rc" becomes "a b c".
        QCOMPARE(tip->text(), QString("a b c"));
        // The label's preferred height fits in the height it was given, so one line shows whole.
        QVERIFY(tip->sizeHint().height() <= tip->height());
    }

    // "载入任务..." on a file the job cannot take: the tip names the key (and
    // the value), and the job stays as it was.
    void badJobFileNamesTheKeyAndValue_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("named");
        // Each row gives the bad line and the words the error tip must contain. An unknown key
        // names only the key; a bad or out-of-range value names both key and value.
        QTest::newRow("unknown key") << "colour=red" << QStringList{"colour"};
        QTest::newRow("bad value") << "width=abc" << QStringList{"width", "abc"};
        QTest::newRow("value out of range") << "jpegQuality=250" << QStringList{"jpegQuality", "250"};
    }
    void badJobFileNamesTheKeyAndValue() {
        QFETCH(QString, line);
        QFETCH(QStringList, named);
        SettingsStore store(dir_.filePath("jobs.ini"));
        auto window = NewWindow(store);
        const QString path = dir_.filePath("bad-job.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // "sizeMode=2" comes before the bad line. The later check that sizeMode is still 0 shows
        // that no part of a rejected file is applied.
        file.write(("[Job]\nsizeMode=2\n" + line + "\n").toUtf8());
        file.close();
        window->OpenJobFile(path);
        const QString tip = window->findChild<QLabel*>("lInfo")->text();
        QVERIFY2(tip.startsWith("【错误提示】任务文件无法读取:任务文件中"), qPrintable(tip));
        for (const QString& part : named) QVERIFY2(tip.contains(part), qPrintable(tip + " lacks " + part));
        QCOMPARE(window->job().sizeMode, 0);
    }

    // Below its design size the window would lose the start button and the tip line.
    void theDesignSizeIsTheSmallest() {
        SettingsStore store(dir_.filePath("small.ini"));
        auto window = NewWindow(store);
        // Asks for far less than the minimum. processEvents lets the resize settle, after which
        // the window has clamped to its minimum size.
        window->resize(500, 350);
        QApplication::processEvents();
        QCOMPARE(window->size(), window->minimumSize());
        // The central widget at minimum size is exactly the 725×529 design size that
        // ComputeMainLayout is tested with below.
        QCOMPARE(window->centralWidget()->size(), QSize(725, 529));
        for (const char* name : {"cmdDone", "lInfo", "lstFile", "picImg", "cmdAdds", "cmdClr", "txtH", "cmbPosImg"}) {
            auto* control = window->findChild<QWidget*>(name);
            // Maps each control's top-left into window coordinates so its whole rectangle can be
            // tested against the window.
            const QRect inWindow(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            QVERIFY2(window->rect().contains(inWindow), name);
        }
    }

    // Every list box's drop-down holds its longest entry, and every closed box
    // shows its longest entry whole ("主图500X500", not "主图500X5").
    void listBoxesShowTheirEntries() {
        SettingsStore store(dir_.filePath("combos.ini"));
        auto window = NewWindow(store);
        for (const char* name : {"cmbSize", "cmbBK", "cmbPos", "cmbPosImg", "cmbEncode"}) {
            auto* box = window->findChild<QComboBox*>(name);
            int widest = 0;
            // The widest entry as the drop-down view's font would draw it.
            for (int i = 0; i < box->count(); ++i)
                widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
            // The view must be strictly wider than that entry, leaving room beyond the bare text.
            QVERIFY2(box->count() > 0 && box->view()->minimumWidth() > widest, name);
            QVERIFY2(box->parentWidget()->rect().contains(box->geometry()), name);  // nothing of it cut by its band
            // The closed box's tooltip repeats its current text.
            QCOMPARE(box->toolTip(), box->currentText());
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.frame = true;
            option.subControls = QStyle::SC_All;
            // Asks the style where the closed box draws its text, with frame and all sub-controls
            // as when painted. That field must hold the widest entry, so no entry is cut when
            // closed.
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            QVERIFY2(field.width() >= widest, qPrintable(QString("%1: %2 < %3").arg(name).arg(field.width()).arg(widest)));
        }
    }

    // Long paths in the narrow list: each entry keeps its full path as its text
    // and tooltip, and is drawn no wider than the list, shortened in its
    // middle, so the file name stays in view.
    void listEntriesFitTheListAndKeepTheirPaths() {
        SettingsStore store(dir_.filePath("paths.ini"));
        // The paths need not exist; the list only shows them as text.
        const QString folder = "/home/somebody/Pictures/samples/2026/shop";
        QStringList paths;
        for (int i = 1; i <= 6; ++i) paths << folder + QString("/picture-%1.jpg").arg(i);
        auto window = NewWindow(store, paths);
        auto* list = window->findChild<QListWidget*>("lstFile");
        QCOMPARE(list->count(), 6);
        // Precondition: the first path is wider than the viewport, otherwise the elision checks
        // below would pass trivially.
        QVERIFY(list->fontMetrics().horizontalAdvance(paths[0]) > list->viewport()->width());
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        // A maximum of 0 means the list never scrolls sideways; long entries are shortened
        // instead.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(list->item(i)->text(), paths[i]);
            QCOMPARE(list->item(i)->toolTip(), paths[i]);
            const QRect row = list->visualItemRect(list->item(i));
            // Each row's drawn rectangle lies within the viewport, starting at 0 and ending before
            // its width.
            QVERIFY(row.left() >= 0 && row.right() < list->viewport()->width());
        }
    }

    void commandLinePicturesAreAddedAndTheLastSelected() {
        // The filter matches extensions regardless of case ("x.JPG", "scan.TIFF"). It keeps
        // duplicates ("/y.png" twice) and keeps entries with spaces. "notes.txt" and "z.jpeg" are
        // not among the results.
        const QStringList args = {"/a b/x.JPG", "/notes.txt", "/scan.TIFF", "/y.png", "/y.png", "/z.jpeg"};
        const QStringList pictures = CommandLinePictures(args);
        QCOMPARE(pictures, (QStringList{"/a b/x.JPG", "/scan.TIFF", "/y.png", "/y.png"}));

        SettingsStore store(dir_.filePath("cmd.ini"));
        auto window = NewWindow(store, pictures);
        auto* list = window->findChild<QListWidget*>("lstFile");
        QCOMPARE(list->count(), 4);
        // Four entries were added and row 3, the last, is current.
        QCOMPARE(list->currentRow(), 3);
        QVERIFY(window->findChild<QPushButton*>("cmdDel")->isEnabled());
        QVERIFY(window->findChild<QPushButton*>("cmdClr")->isEnabled());
        QCOMPARE(window->findChild<QLabel*>("lFile")->text(), QString("图片数量:4个"));
        // The web panel is not visible once the list has pictures.
        QVERIFY(!window->findChild<QTextBrowser*>("Web")->isVisible());

        // Reuses the same settings store. "/a.txt" is filtered out, so the window gets an empty
        // list and delete stays disabled.
        auto empty = NewWindow(store, CommandLinePictures({"/a.txt"}));
        QCOMPARE(empty->findChild<QListWidget*>("lstFile")->count(), 0);
        QVERIFY(!empty->findChild<QPushButton*>("cmdDel")->isEnabled());
    }

    void titleAndDefaultsAfterLoading() {
        SettingsStore store(dir_.filePath("defaults.ini"));
        auto window = NewWindow(store);
        QCOMPARE(window->windowTitle(), QString("Zamo图片批处理%1.%2版").arg(ZAMO_VERSION_MAJOR).arg(ZAMO_VERSION_MINOR));
        QCOMPARE(window->job().jpegQuality, 80);
        QCOMPARE(window->job().fontName, std::string("宋体"));
        // Skin 16 matches "mSkin_16", the checked "(默认)" entry in the menu table.
        QCOMPARE(window->currentSkin(), 16);
        QVERIFY(QDir(programFolder() + "/zp").exists());
        QVERIFY(QDir(programFolder() + "/user").exists());
        // With no saved output folder, the label shows the program folder's "zp" folder.
        QCOMPARE(window->findChild<QLabel*>("lOut")->text(), "输出文件夹:" + programFolder() + "/zp");
    }

    void narrowWindowHidesTheStatusAndWebPanels() {
        SettingsStore store(dir_.filePath("layout.ini"));
        auto window = NewWindow(store);
        auto* status = window->findChild<QFrame*>("NiceContainr6");
        auto* web = window->findChild<QTextBrowser*>("Web");
        // 1000 wide shows both panels, 700 hides them, and 1100 brings them back, so the hiding
        // follows the width both ways.
        window->resize(1000, 700);
        QApplication::processEvents();
        QVERIFY(status->isVisible());
        QVERIFY(web->isVisible());
        QVERIFY(web->toPlainText().contains("welcome"));
        window->resize(700, 700);
        QApplication::processEvents();
        QVERIFY(!status->isVisible());
        QVERIFY(!web->isVisible());
        window->resize(1100, 700);
        QApplication::processEvents();
        QVERIFY(status->isVisible());
        QVERIFY(web->isVisible());
        // The preview follows the window; the page lies inside it, nothing cut.
        auto* preview = window->findChild<QFrame*>("picImg");
        QVERIFY(preview->width() > 700);
        // The preview grows past 700 and the web page sits wholly inside it.
        QVERIFY(preview->rect().contains(web->geometry()));
    }

    // F2 on a desktop that cannot open the guide, and without the guide: the
    // tip line says which.
    void theGuideThatCannotBeOpenedIsReported() {
        SettingsStore store(dir_.filePath("guide.ini"));
        auto window = NewWindow(store);
        QTemporaryDir noPrograms;
        const QByteArray path = qgetenv("PATH");
        // PATH points at an empty folder, so no program to open a file or page can be found. The
        // old PATH is restored at the end.
        qputenv("PATH", noPrograms.path().toUtf8());
        const QString guide = programFolder() + "/ReadMe.txt";
        QFile file(guide);
        // An empty guide file: it exists but cannot be opened.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        auto* tip = window->findChild<QLabel*>("lInfo");
        window->action("mReadMe")->trigger();
        // QTRY_COMPARE polls because the report may reach the tip line only after events are
        // processed.
        QTRY_COMPARE(tip->text(), "【错误提示】无法打开使用指南:桌面没有可以打开文本文件的程序。文件在:" + guide);
        // Clears the first error before removing the guide, so the next comparison sees only the
        // new message.
        window->ShowTip("就绪。");
        QVERIFY(QFile::remove(guide));
        window->action("mReadMe")->trigger();
        QTRY_COMPARE(tip->text(), "【错误提示】找不到使用指南:" + guide);
        // A home page so "mHWeb" gets as far as trying to open it.
        QFile home(programFolder() + "/web/home.html");
        QVERIFY(home.open(QIODevice::WriteOnly));
        home.close();
        window->action("mHWeb")->trigger();
        QTRY_COMPARE(tip->text(), QString("【错误提示】无法打开网页:桌面没有可以打开网页的程序。"));
        qputenv("PATH", path);
    }

    // "关于Zamo...": this build's release date, in a box that shows its whole title.
    void aboutBoxGivesTheReleaseDate() {
        // The date is spelled without leading zeros: "2011-03-05" becomes "2011年3月5日".
        QCOMPARE(AboutText("T", "2026-12-13"),
                 QString("T\n\n发行:Zamo开发组\n\n程序设计:Zamo开发组\n\n发布日期:2026年12月13日"));
        QVERIFY(AboutText("T", "2011-03-05").endsWith("发布日期:2011年3月5日"));
        SettingsStore store(dir_.filePath("about.ini"));
        auto window = NewWindow(store);
        QString title, text;
        int width = 0, wanted = 0;
        QTimer watch;
        // trigger() blocks while the box runs its own loop. This timer fires inside that loop
        // every 20 ms, records the box's title, text and widths, and accepts it, so trigger()
        // returns.
        connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            title = box->windowTitle();
            text = box->text();
            width = box->width();
            // The width the box needs to show its whole title, measured on the open box itself.
            wanted = AboutBoxMinimumWidth(*box, title);
            box->accept();
        });
        watch.start(20);
        window->action("mAbout")->trigger();
        QCOMPARE(title, MainWindow::Title());
        QCOMPARE(text, AboutText(MainWindow::Title(), ZAMO_RELEASE_DATE));
        QVERIFY(!text.contains("2010年"));
        QVERIFY2(width >= wanted, qPrintable(QString("%1 < %2").arg(width).arg(wanted)));
    }

    // "zamo --help" answers on its standard output and ends, as "--version" does;
    // neither opens a window.
    void helpAndVersionPrintAndEnd_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QStringList>("mentions");
        // For --help the expected text is CommandLineUsage() itself. For --version it is "zamo "
        // plus the project version and a newline.
        QTest::newRow("--help") << "--help" << CommandLineUsage() << QStringList{"图片", "文件夹", "--version"};
        QTest::newRow("--version") << "--version" << QString("zamo %1\n").arg(ZAMO_PROJECT_VERSION)
                                   << QStringList{ZAMO_PROJECT_VERSION};
    }
    void helpAndVersionPrintAndEnd() {
        QFETCH(QString, argument);
        QFETCH(QString, printed);
        QFETCH(QStringList, mentions);
        // Checks the expected text first, so a usage text lacking these words fails before any
        // process starts.
        for (const QString& word : mentions) QVERIFY2(printed.contains(word), qPrintable(word));
        QProcess zamo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Gives the child its own home, config and runtime folders under the scratch folder, so it
        // reads and writes none of the user's real files. It also runs on the offscreen platform.
        env.insert("HOME", dir_.filePath("home-" + argument));
        env.insert("XDG_RUNTIME_DIR", dir_.filePath("run-" + argument));
        env.insert("XDG_CONFIG_HOME", dir_.filePath("home-" + argument + "/.config"));
        QDir().mkpath(dir_.filePath("run-" + argument));
        // The runtime folder is limited to its owner, which Qt expects of XDG_RUNTIME_DIR.
        QFile::setPermissions(dir_.filePath("run-" + argument), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        zamo.setProcessEnvironment(env);
        zamo.start(ZAMO_PATH, {argument});
        QVERIFY2(zamo.waitForStarted(), qPrintable(zamo.errorString()));
        // A child still running after 60 s is taken to have opened its window. It is killed and
        // waited for before the test fails.
        if (!zamo.waitForFinished(60000)) {
            zamo.kill();
            zamo.waitForFinished();
            QFAIL("zamo did not end: it opened its window");
        }
        QCOMPARE(zamo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zamo.exitCode(), 0);
        // Standard output must equal the expected text exactly, with nothing before or after.
        QCOMPARE(QString::fromUtf8(zamo.readAllStandardOutput()), printed);
    }

    // A folder on the command line adds its pictures, as dropping it does.
    void commandLineFolderAddsItsPictures() {
        const QString folder = dir_.filePath("cmd-folder");
        QVERIFY(QDir().mkpath(folder + "/inner"));
        for (const char* name : {"b.png", "a.jpg", "notes.txt", "inner/c.jpg"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString single = dir_.filePath("single.gif");
        const QStringList pictures = CommandLinePictures({folder, single, dir_.filePath("notes.doc")});
        // The folder's pictures come in name order, "a.jpg" before "b.png". "inner/c.jpg" in the
        // subfolder and "notes.txt" are left out. The single file is kept, and "notes.doc" is
        // dropped.
        QCOMPARE(pictures, (QStringList{folder + "/a.jpg", folder + "/b.png", single}));

        SettingsStore store(dir_.filePath("cmd-folder.ini"));
        auto window = NewWindow(store, pictures);
        auto* list = window->findChild<QListWidget*>("lstFile");
        QCOMPARE(list->count(), 3);
        // The list shows the canonical path, which may differ from the scratch path if that path
        // runs through a link.
        QCOMPARE(list->item(0)->text(), QFileInfo(folder).canonicalFilePath() + "/a.jpg");
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(window->findChild<QLabel*>("lFile")->text(), QString("图片数量:3个"));
    }

    // At its design size the window is laid out as designed; wider, the list
    // takes a third of the extra width and the preview the rest.
    void theListWidensWithTheWindow() {
        // The design size yields these fixed rectangles. Smaller widths keep the design's list
        // width and frame positions.
        const MainLayout design = ComputeMainLayout(QSize(725, 529));
        QCOMPARE(design.frame1, QRect(0, 99, 155, 404));
        QCOMPARE(design.list, QRect(4, 13, 147, 384));
        QCOMPARE(design.frame2, QRect(155, 99, 566, 404));
        QCOMPARE(design.preview, QRect(7, 13, 553, 384));
        const MainLayout smaller = ComputeMainLayout(QSize(700, 529));
        QCOMPARE(smaller.list.width(), 147);
        QCOMPARE(smaller.frame2.left(), 155);

        // 1265 is 725 + 540. The list and frame1 gain 540 / 3 = 180 (147 → 327), and the preview
        // gains the other 360 (553 → 913). frame2 starts right after frame1.
        const MainLayout wide = ComputeMainLayout(QSize(1265, 529));
        QCOMPARE(wide.list.width(), 147 + 540 / 3);
        QCOMPARE(wide.frame1.width(), 155 + 540 / 3);
        QCOMPARE(wide.frame2.left(), wide.frame1.right() + 1);
        QCOMPARE(wide.frame2.right(), design.frame2.right() + 540);
        QCOMPARE(wide.preview.width(), design.preview.width() + 540 - 540 / 3);

        SettingsStore store(dir_.filePath("wide.ini"));
        auto window = NewWindow(store);
        // The menu bar's height is added so the central widget gets exactly 1265×529, matching the
        // computed layout.
        window->resize(1265, 529 + window->menuBar()->height());
        QApplication::processEvents();
        QCOMPARE(window->centralWidget()->size(), QSize(1265, 529));
        auto* list = window->findChild<QListWidget*>("lstFile");
        QCOMPARE(list->geometry(), wide.list);
        QCOMPARE(window->findChild<QFrame*>("Frame2")->geometry(), wide.frame2);
    }

    // The hint a window is opened with, and what it writes while open, leave
    // the tip line when it closes.
    void tipsLeaveWithTheirWindow_data() {
        // Each row gives a menu command and the hint expected while its window is open. About's
        // hint is empty, so only the tip after closing is checked for it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("hint");
        QTest::newRow("options") << "mTOption"
                                 << "【提示】请根据需要设置相关参数。";
        QTest::newRow("upload settings") << "mSetFtp"
                                         << "【提示】该设置用于上传图片到互联网。";
        QTest::newRow("add pictures") << "mAddFile"
                                      << "【提示】选择要添加的图片,可多选。";
        QTest::newRow("add a folder") << "mAddDir"
                                      << "【提示】请选择文件夹,该文件夹内所有图片将被添加。";
        QTest::newRow("text watermark") << "mSetTxt"
                                        << "【提示】设置文字水印。";
        QTest::newRow("about") << "mAbout"
                               << "";
    }
    void tipsLeaveWithTheirWindow() {
        QFETCH(QString, command);
        QFETCH(QString, hint);
        SettingsStore store(dir_.filePath("tips-" + command + ".ini"));
        auto window = NewWindow(store);
        auto* tip = window->findChild<QLabel*>("lInfo");
        window->ShowTip("【提示】一条更早的提示。");
        QString whileOpen;
        QTimer closer;
        // trigger() blocks in the opened window's loop. This timer fires inside it, records the
        // tip, writes a new tip while the window is open, then rejects the window. QMessageBox is
        // a QDialog, so it closes the same way.
        connect(&closer, &QTimer::timeout, [&] {
            QWidget* open = QApplication::activeModalWidget();
            if (!open) return;
            whileOpen = tip->text();
            window->ShowTip("【提示】窗口打开时写的提示。");
            if (auto* dialog = qobject_cast<QDialog*>(open)) dialog->reject();
        });
        closer.start(20);
        window->action(command)->trigger();
        // Stops the timer so it cannot touch any later modal window.
        closer.stop();
        QVERIFY2(!whileOpen.isEmpty(), "no window opened");
        if (!hint.isEmpty()) QCOMPARE(whileOpen, hint);
        // On close, both the opening hint and the tip written while open give way to "就绪。".
        QCOMPARE(tip->text(), QString("就绪。"));

        // A tip written after the window closed is the window's result: it stays.
        window->ShowTip("【提示】之后的提示。");
        QApplication::processEvents();
        // processEvents shows that nothing queued by the closing replaces a tip written
        // afterwards.
        QCOMPARE(tip->text(), QString("【提示】之后的提示。"));
    }

    void borderListInDirectoryOrder() {
        const QString folder = dir_.filePath("borders");
        QDir().mkpath(folder);
        // "Gold.PNG" tests an upper-case extension. "x.png.bak" and "notes.txt" must not count as
        // borders.
        for (const char* name : {"Gold.PNG", "red.png", "notes.txt", "x.png.bak"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList entries = BorderListEntries(folder);
        // The list always begins with the no-border entry and ends with the download entry.
        // Between them are the PNG files' base names.
        QCOMPARE(entries.first(), QString("无边框"));
        QCOMPARE(entries.last(), QString("下载更多边框..."));
        // Compared as a set, because directory order is not fixed. "Gold" keeps its case, and the
        // count of 4 rules out duplicates.
        QCOMPARE(QSet<QString>(entries.begin() + 1, entries.end() - 1), (QSet<QString>{"Gold", "red"}));
        QCOMPARE(entries.size(), 4);
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
