#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelo::platform {

// What a menu item stands for: the game gives each item an id and, where several
// items share one id (one per level, one per time report entry), the item's index.
struct MenuCommand {
    int id = 0;
    std::int16_t index = 0;
    friend bool operator==(const MenuCommand &, const MenuCommand &) = default;
};

// One item of a menu tree. "&" in a caption marks the access key; a caption "-"
// is a separator line. An item with children opens a submenu.
struct MenuItem {
    std::u16string caption;
    MenuCommand command;
    std::u16string shortcut; // shown at the right of the item, e.g. u"F2"
    bool checked = false;
    std::vector<MenuItem> children;

    bool IsSeparator() const { return caption == u"-"; }
};

// Shows a menu tree as a popup at the mouse pointer, its left edge at the pointer,
// with no default item. Returns the chosen item's command, or nothing when the menu
// was closed without a choice.
class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    virtual std::optional<MenuCommand> ShowPopup(const std::vector<MenuItem> &items) = 0;
    // The same menu opened from the keyboard: its top-left corner at (x, y), pixels
    // of the main window's inner area.
    virtual std::optional<MenuCommand> ShowPopupAt(const std::vector<MenuItem> &items, int x, int y) = 0;
};

} // namespace mirelo::platform
