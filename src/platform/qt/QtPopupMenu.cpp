#include "QtPopupMenu.h"

#include "QtText.h"

#include <QCursor>
#include <QMenu>

namespace mirelo::platform::qt {

namespace {

// Adds the items to menu; a chosen leaf records its command and closes the whole
// tree from root.
void AddItems(QMenu &menu, const std::vector<MenuItem> &items, QMenu &root, std::optional<MenuCommand> &chosen) {
    for (const MenuItem &item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (!item.children.empty()) {
            AddItems(*menu.addMenu(ToQString(item.caption)), item.children, root, chosen);
        } else {
            // QMenu shows the text after a tab in its shortcut column; unlike
            // QAction::setShortcut this registers no key that could fire while the
            // menu is open.
            QString text = ToQString(item.caption);
            if (!item.shortcut.empty()) text += u'\t' + ToQString(item.shortcut);
            QAction *action = menu.addAction(text);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            QObject::connect(action, &QAction::triggered, &root, [&root, &chosen, command = item.command] {
                chosen = command;
                root.close();
            });
        }
    }
}

} // namespace

std::optional<MenuCommand> QtPopupMenu::ShowPopup(const std::vector<MenuItem> &items) {
    return Run(items, QCursor::pos());
}

std::optional<MenuCommand> QtPopupMenu::ShowPopupAt(const std::vector<MenuItem> &items, int x, int y) {
    const QPoint at(x, y);
    return Run(items, owner_ ? owner_->mapToGlobal(at) : at);
}

std::optional<MenuCommand> QtPopupMenu::Run(const std::vector<MenuItem> &items, const QPoint &globalPosition) {
    std::optional<MenuCommand> chosen;
    QMenu root(owner_);
    AddItems(root, items, root, chosen);
    root.exec(globalPosition);
    return chosen;
}

} // namespace mirelo::platform::qt
