/*
 * Describes the menu bar and the two context menus as data, built once and then shared. Small
 * helpers each take a row by value, set one flag and return it, so they nest freely:
 * Hidden(Sep(Item(...))) yields a hidden row with a separator. BuildMenus lists the menus in
 * order, then appends one generated row per entry of SkinMenuItems to the menu at index 5.
 * MainMenus and SkinMenuItems each keep their vector in a function-local static, so every call
 * returns the same object.
 */
#include "shell/menu_table.h"

namespace zamo {
namespace {

// Takes QStrings that are already built; Item and SkinRows both come through here.
MenuItemRow Row(QString name, QString caption, QString shortcut = {}) {
    MenuItemRow row;
    row.name = std::move(name);
    row.caption = std::move(caption);
    row.shortcut = std::move(shortcut);
    return row;
}
// Names and shortcuts are plain ASCII and read as Latin-1; captions hold Chinese text and must be
// read as UTF-8, or they come out garbled.
MenuItemRow Item(const char* name, const char* caption, const char* shortcut = "") {
    return Row(QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(shortcut));
}
// Like Hidden, Disabled, Checked and In below, this changes only its own field on the copy it gets
// and leaves the others as they are.
MenuItemRow Sep(MenuItemRow row) {
    row.separatorBefore = true;
    return row;
}
MenuItemRow Hidden(MenuItemRow row) {
    row.hidden = true;
    return row;
}
MenuItemRow Disabled(MenuItemRow row) {
    row.disabled = true;
    return row;
}
// Always makes the row checkable. The default ticks it; Checked(row, false) gives a checkable box
// that starts unticked.
MenuItemRow Checked(MenuItemRow row, bool checked = true) {
    row.checkable = true;
    row.checked = checked;
    return row;
}
// Sets only the submenu name on the row; its other fields are left as they are.
MenuItemRow In(const char* submenu, MenuItemRow row) {
    row.submenu = QString::fromLatin1(submenu);
    return row;
}

// Every skin row is hidden and checkable. Only skin 16 starts ticked, and only the first row gets
// a separator. With the seven skins listed, that is seven rows: the first opens with a separator
// and the last is ticked.
std::vector<MenuItemRow> SkinRows() {
    std::vector<MenuItemRow> rows;
    bool first = true;
    for (const SkinItem& skin : SkinMenuItems()) {
        MenuItemRow row = Hidden(Checked(Row(QStringLiteral("mSkin_%1").arg(skin.number), skin.caption),
                                         skin.number == 16));
        row.separatorBefore = first;
        first = false;
        rows.push_back(row);
    }
    return rows;
}

std::vector<MenuRow> BuildMenus() {
    std::vector<MenuRow> menus = {
        {"mF",
         "文件(&F)",
         false,
         {Item("mAddDir", "添加文件夹内全部图片...", "Ctrl+D"), Item("mAddFile", "添加单张或多张图片...", "Ctrl+F"),
          Disabled(Item("mDelFile", "删除所选图片")), Disabled(Item("mUndoDel", "取消当前删除")),
          Disabled(Item("mClear", "清空添加的全部图片", "Ctrl+L")), Sep(Item("mCap", "摄像头拍照...")), Item("mWatch", "监视文件夹..."),
          Sep(Item("mExit", "退    出", "Ctrl+Q"))}},
        {"mBrowsPic",
         "浏览(&B)",
         false,
         {Item("mLBBrows", "多图列表浏览原图"), Item("mLSBrows", "幻灯片模式浏览原图"),
          Sep(Item("mFBrows", "全屏浏览原始图")), Item("mFBrows2", "全屏浏览处理图")}},
        {"mP",
         "调整(&P)",
         false,
         {Hidden(Item("mOptMH", "图像模糊...")), In("mPr", Item("mPRT_0", "取消旋转")),
          In("mPr", Sep(Item("mPRT_2", "顺转90度"))), In("mPr", Item("mPRT_3", "逆转90度")),
          In("mPr", Item("mPRT_4", "旋转180度")), In("mPr", Item("mPRT_5", "水平镜像")),
          In("mPr", Item("mPRT_6", "垂直镜像")), In("mPC", Checked(Item("mPCR_0", "红色通道"))),
          In("mPC", Checked(Item("mPCR_1", "绿色通道"))), In("mPC", Checked(Item("mPCR_2", "蓝色通道"))),
          Hidden(Sep(Item("mPPro", "高级..."))), Checked(Item("mPBW", "黑白照片"), false),
          Checked(Item("mOptDP", "底片效果"), false)}},
        {"mT",
         "设置(&T)",
         false,
         {Item("mSetTxt", "文字水印...", "Ctrl+T"), Item("mSetImg", "图片水印...", "Ctrl+P"),
          Item("mTRect", "主图起始点", "Ctrl+S"), Item("mAddURLTxt2", "图片说明"), Sep(Item("mTODir", "输出目录...")),
          Item("mTargets", "输出规格...", "Ctrl+G"), Item("mCheck", "检查...", "Ctrl+E"),
          Sep(Checked(Item("mShowOn2", "实时预览开关"))), Item("mTOption", "选项...", "Ctrl+O"),
          Sep(Item("mSaveJob", "保存任务...")), Item("mLoadJob", "载入任务..."),
          Item("mLoadCatalog", "载入商品表...")}},
        {"mN",
         "网络(&N)",
         false,
         {Item("mSetFtp", "参数设置...", "Ctrl+N"), Sep(Item("mNMySpace", "空间管理", "Ctrl+W")),
          Sep(Item("mNToday", "网络工具箱", "F6"))}},
        {"mSSkin",
         "界面(&K)",
         false,
         {Item("mUI", "简约/全屏模式转换", "Ctrl+K"), Sep(Checked(Item("mKTTool", "显示顶部工具条"), false)),
          Checked(Item("mKRTool", "显示右侧工具条", "Ctrl+R"), false)}},
        {"mH",
         "帮助(&H)",
         false,
         {Item("mReadMe", "使用指南", "F2"), Item("mHWeb", "官方网站", "F3"), Item("mBBS", "交流论坛", "F4"),
          // The separator stands before the hidden download item; shown before the about item.
          Hidden(Item("mHNewVer", "下载新版本", "F5")), Sep(Item("mAbout", "关于Zamo...", "F1"))}},
        {"mLst",
         "",
         true,
         {Item("mDel", "删除图片"), Disabled(Item("mUndoDelFile", "取消删除")), Item("mClr", "全部清空"),
          Sep(Item("mShowFSrc", "全屏查看")), Sep(Item("mCopyFileName", "复制文件路径"))}},
        {"mImgOpt",
         "",
         true,
         {Item("mSetTxtSY", "设置文字水印"), Item("mSetPicSY", "设置图片水印"), Item("mAddURLTxt", "添加图片说明"),
          Sep(Item("mSetXYPos", "设定起始点")), Disabled(Item("mXYPos", "坐标定位")), Sep(Item("mCopyPic", "复制图片")),
          Sep(Checked(Item("mShowOn", "实时预览"))), Item("mShowF", "全屏预览")}},
    };
    // Index 5 is the "界面" menu only because of its place in the list above. Inserting or
    // reordering menus before it would move the skin rows into another menu.
    for (const MenuItemRow& row : SkinRows()) menus[5].items.push_back(row);
    return menus;
}

}  // namespace

// Built once on first use; C++11 makes that first build thread-safe.
const std::vector<SkinItem>& SkinMenuItems() {
    static const std::vector<SkinItem> items = {
        {2, QStringLiteral("皮肤1")}, {5, QStringLiteral("皮肤2")}, {8, QStringLiteral("皮肤3")},
        {11, QStringLiteral("皮肤4")}, {12, QStringLiteral("皮肤5")}, {13, QStringLiteral("皮肤6")},
        {16, QStringLiteral("皮肤7(默认)")},
    };
    return items;
}

// BuildMenus runs only on the first call; later calls get the same vector by reference.
const std::vector<MenuRow>& MainMenus() {
    static const std::vector<MenuRow> menus = BuildMenus();
    return menus;
}

}  // namespace zamo
