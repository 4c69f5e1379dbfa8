#include "MenuTree.h"

#include "levels/Levels.h"
#include "platform/Translation.h"

#include <string>

namespace mirelo::game {

namespace {
using platform::Tr;

platform::MenuItem Item(std::u16string caption, MenuId id, std::int16_t index = 0) {
    platform::MenuItem item;
    item.caption = std::move(caption);
    item.command = {id, index};
    return item;
}

platform::MenuItem Submenu(std::u16string caption, std::vector<platform::MenuItem> children) {
    platform::MenuItem item = Item(std::move(caption), mnuNone);
    item.children = std::move(children);
    return item;
}
} // namespace

std::vector<platform::MenuItem> BuildMainMenu(bool topMostChecked) {
    // TRANSLATORS: menu items: "&" marks the access key; in the Japanese source it
    // stands in brackets after the caption, as is usual there.
    platform::MenuItem start = Item(Tr(u"始める(&S)"), mnuGameStart);
    start.shortcut = u"F2";

    std::vector<platform::MenuItem> levels;
    for (std::int16_t n = 1; n <= std::ssize(levels::kLevels); ++n)
        levels.push_back(Item(Tr(levels::kLevels[static_cast<std::size_t>(n - 1)].Caption), Level, n));

    std::vector<platform::MenuItem> ranking;
    for (std::int16_t i = 0; i <= levels::kTotalEntry; ++i)
        ranking.push_back(Item(levels::EntryCaption(i), mnuGameRanking, i));

    platform::MenuItem topMost = Item(Tr(u"常に手前に表示(&T)"), mnuOptionTopMost);
    topMost.checked = topMostChecked;

    platform::MenuItem rule = Item(Tr(u"ルール(&R)"), mnuHelpRule);
    // Shortcut texts are labels only. The menu exists only while it is shown as a
    // popup, so it cannot catch a key; the keys reach the main window, whose key
    // handler (FormMain::OnKeyDown) runs the commands that have one.
    rule.shortcut = u"F1";

    return {
        Submenu(Tr(u"ゲーム(&G)"),
                {start, Submenu(Tr(u"レベル(&L)"), levels), Item(Tr(u"ハイスコア(&H)"), mnuGameHighScore),
                 Submenu(Tr(u"タイム報告"), ranking), Item(u"-", mnuNone), Item(Tr(u"終了(&X)"), mnuGameExit)}),
        Submenu(Tr(u"オプション(&O)"), {topMost}),
        Submenu(Tr(u"ヘルプ(&H)"), {rule, Item(Tr(u"Mireloについて(&A)"), mnuHelpAbout)}),
        Item(Tr(u"キャンセル"), mnuCancel),
    };
}

} // namespace mirelo::game
