#pragma once
// The main window's menu bar and its two context menus, as data: one row per
// item with its object name, caption, shortcut and design state.

#include <QString>
#include <vector>

namespace zamo {

struct MenuItemRow {
    QString name;      // object name; control arrays are name + "_" + index
    QString caption;
    QString shortcut;  // QKeySequence text, e.g. "Ctrl+D", "F2"
    bool separatorBefore = false;
    bool hidden = false;  // a hidden item hides its separator too
    bool disabled = false;
    bool checkable = false;
    bool checked = false;
    QString submenu;   // items of a submenu name it here
};

struct MenuRow {
    QString name;
    QString caption;
    bool hidden = false;  // context menus
    std::vector<MenuItemRow> items;
};

// Menus in menu-bar order, then the context menus.
const std::vector<MenuRow>& MainMenus();

// The skin numbers of the skin menu, each with its caption.
struct SkinItem {
    int number;
    QString caption;
};
const std::vector<SkinItem>& SkinMenuItems();

}  // namespace zamo
