#pragma once
#include "platform/Menu.h"

#include <QPointer>
#include <QWidget>

namespace mirelo::platform::qt {

// Builds a QMenu tree from the game's menu items and runs it at the mouse pointer.
// Shortcut texts are shown at the right of their items but are never live keys: the
// game handles its keys itself.
class QtPopupMenu final : public PopupMenu {
public:
    explicit QtPopupMenu(QWidget *owner) : owner_(owner) {}

    std::optional<MenuCommand> ShowPopup(const std::vector<MenuItem> &items) override;
    std::optional<MenuCommand> ShowPopupAt(const std::vector<MenuItem> &items, int x, int y) override;

private:
    std::optional<MenuCommand> Run(const std::vector<MenuItem> &items, const QPoint &globalPosition);

    QPointer<QWidget> owner_;
};

} // namespace mirelo::platform::qt
