// The main window as a user meets it: real widgets on the offscreen platform,
// a real settings file and program folder in a scratch folder.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "border_list.h"
#include "command_line.h"
#include "main_window.h"
#include "settings_store.h"
#include "test_program_folder.h"
#include "tip_line.h"

using namespace zamo;

namespace {

struct ExpectedItem {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool visible;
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
      {"", "", "", true, true, -1},
      {"mShowOn2", "实时预览开关", "", true, true, 1},
      {"mTOption", "选项...", "Ctrl+O", true, true, -1},
      {"", "", "", true, true, -1},
      {"mSaveJob", "保存任务...", "", true, true, -1},
      {"mLoadJob", "载入任务...", "", true, true, -1}}},
    {"网络(&N)",
     {{"mSetFtp", "参数设置...", "Ctrl+N", true, true, -1},
      {"", "", "", true, true, -1},
      {"mNMySpace", "空间管理", "Ctrl+W", true, true, -1},
      {"", "", "", true, true, -1},
      {"mNToday", "网络工具箱", "F6", true, true, -1}}},
    {"界面(&K)",
     {{"mUI", "简约/全屏模式转换", "Ctrl+K", true, true, -1},
      {"", "", "", true, true, -1},
      {"mKTTool", "显示顶部工具条", "", true, true, -1},
      {"mKRTool", "显示右侧工具条", "Ctrl+R", true, true, -1},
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

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString programFolder() const { return dir_.filePath("program"); }

    std::unique_ptr<MainWindow> NewWindow(SettingsStore& store, const QStringList& pictures = {}) {
        auto window = std::make_unique<MainWindow>(store, programFolder());
        window->show();
        window->LoadStep(pictures);
        return window;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(MakeTestProgramFolder(programFolder()));
    }

    void menuBarMatchesTheTable() {
        SettingsStore store(dir_.filePath("menu.ini"));
        auto window = NewWindow(store);
        const QList<QAction*> menus = window->menuBar()->actions();
        QCOMPARE(menus.size(), int(kMenuBar.size()));
        for (std::size_t m = 0; m < kMenuBar.size(); ++m) {
            const auto& [caption, items] = kMenuBar[m];
            QCOMPARE(menus[m]->text(), caption);
            const QList<QAction*> actual = menus[m]->menu()->actions();
            QCOMPARE(actual.size(), int(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i) {
                const ExpectedItem& e = items[i];
                QAction* a = actual[i];
                const QString where = caption + " #" + QString::number(i);
                QVERIFY2(a->isSeparator() == (*e.name == 0), qPrintable(where));
                QVERIFY2(a->isVisible() == e.visible, qPrintable(where));
                if (a->isSeparator()) continue;
                const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
                QCOMPARE(name, QString::fromUtf8(e.name));
                QCOMPARE(a->text(), QString::fromUtf8(e.caption));
                QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
                if (e.visible) QVERIFY2(a->isEnabled() == e.enabled, qPrintable(where));  // hidden ones cannot fire
                QVERIFY2(a->isCheckable() == (e.checked >= 0), qPrintable(where));
                if (e.checked >= 0) QVERIFY2(a->isChecked() == (e.checked == 1), qPrintable(where));
            }
        }
        // The rotation submenu with its separator, the channels all checked.
        QStringList rotation;
        for (QAction* a : window->findChild<QMenu*>("mPr")->actions()) rotation << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(rotation, (QStringList{"取消旋转", "-", "顺转90度", "逆转90度", "旋转180度", "水平镜像", "垂直镜像"}));
        for (int i = 0; i < 3; ++i) QVERIFY(window->action(QString("mPCR_%1").arg(i))->isChecked());
        // The preview's context menu.
        QStringList preview;
        for (QAction* a : window->contextMenu("mImgOpt")->actions()) preview << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(preview, (QStringList{"设置文字水印", "设置图片水印", "添加图片说明", "-", "设定起始点", "坐标定位", "-",
                                       "复制图片", "-", "实时预览", "全屏预览"}));
        QVERIFY(!window->action("mXYPos")->isEnabled());
        QVERIFY(window->action("mShowOn")->isChecked());
    }

    void tipLineCutsLongTexts() {
        QCOMPARE(TipText(QString(120, 'a')), QString(120, 'a'));
        QCOMPARE(TipText(QString(121, 'b')), QString(121, 'b') + "...");
        QCOMPARE(TipText(QString(300, 'c')), QString(230, 'c') + "...");
        SettingsStore store(dir_.filePath("tip.ini"));
        auto window = NewWindow(store);
        window->ShowTip(QString(125, QChar(0x56FE)));
        QCOMPARE(window->findChild<QLabel*>("lInfo")->text(), QString(125, QChar(0x56FE)) + "...");
    }

    void commandLinePicturesAreAddedAndTheLastSelected() {
        const QStringList args = {"/a b/x.JPG", "/notes.txt", "/scan.TIFF", "/y.png", "/y.png", "/z.jpeg"};
        const QStringList pictures = CommandLinePictures(args);
        QCOMPARE(pictures, (QStringList{"/a b/x.JPG", "/scan.TIFF", "/y.png", "/y.png"}));

        SettingsStore store(dir_.filePath("cmd.ini"));
        auto window = NewWindow(store, pictures);
        auto* list = window->findChild<QListWidget*>("lstFile");
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentRow(), 3);
        QVERIFY(window->findChild<QPushButton*>("cmdDel")->isEnabled());
        QVERIFY(window->findChild<QPushButton*>("cmdClr")->isEnabled());
        QCOMPARE(window->findChild<QLabel*>("lFile")->text(), QString("图片数量:4个"));
        QVERIFY(!window->findChild<QTextBrowser*>("Web")->isVisible());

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
        QCOMPARE(window->currentSkin(), 16);
        QVERIFY(QDir(programFolder() + "/zp").exists());
        QVERIFY(QDir(programFolder() + "/user").exists());
        QCOMPARE(window->findChild<QLabel*>("lOut")->text(), "输出文件夹:" + programFolder() + "/zp");
    }

    void narrowWindowHidesTheStatusAndWebPanels() {
        SettingsStore store(dir_.filePath("layout.ini"));
        auto window = NewWindow(store);
        auto* status = window->findChild<QFrame*>("NiceContainr6");
        auto* web = window->findChild<QTextBrowser*>("Web");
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
        // The preview follows the window.
        auto* preview = window->findChild<QFrame*>("picImg");
        QVERIFY(preview->width() > 700);
    }

    void borderListInDirectoryOrder() {
        const QString folder = dir_.filePath("borders");
        QDir().mkpath(folder);
        for (const char* name : {"Gold.PNG", "red.png", "notes.txt", "x.png.bak"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList entries = BorderListEntries(folder);
        QCOMPARE(entries.first(), QString("无边框"));
        QCOMPARE(entries.last(), QString("下载更多边框..."));
        QCOMPARE(QSet<QString>(entries.begin() + 1, entries.end() - 1), (QSet<QString>{"Gold", "red"}));
        QCOMPARE(entries.size(), 4);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
