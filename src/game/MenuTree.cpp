#include "MenuTree.h"

#include "Levels.h"
#include "report/ReportEntry.h"

#include <string>

namespace mirelo::game {

namespace {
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

// Captions of the levels double as the captions of the time report entries.
std::u16string RankingCaption(std::int16_t Index) {
    return Index == report::kTotalEntry ? std::u16string(u"総合")
                                        : std::u16string(kLevels.at(static_cast<std::size_t>(Index)).Caption);
}

std::vector<platform::MenuItem> BuildMainMenu(bool topMostChecked) {
    platform::MenuItem start = Item(u"始める(&S)", mnuGameStart);
    start.shortcut = u"F2";

    std::vector<platform::MenuItem> levels;
    for (std::int16_t n = 1; n <= std::ssize(kLevels); ++n)
        levels.push_back(Item(std::u16string(kLevels[static_cast<std::size_t>(n - 1)].Caption), Level, n));

    std::vector<platform::MenuItem> ranking;
    for (std::int16_t i = 0; i <= report::kTotalEntry; ++i)
        ranking.push_back(Item(RankingCaption(i), mnuGameRanking, i));

    platform::MenuItem topMost = Item(u"常に手前に表示(&T)", mnuOptionTopMost);
    topMost.checked = topMostChecked;

    platform::MenuItem rule = Item(u"ルール(&R)", mnuHelpRule);
    // Shortcut texts are labels only. The menu exists only while it is shown as a
    // popup, so it cannot catch a key; the keys reach the main window, whose key
    // handler (FormMain::OnKeyDown) runs the commands that have one.
    rule.shortcut = u"F1";

    return {
        Submenu(u"ゲーム(&G)", {start, Submenu(u"レベル(&L)", levels), Item(u"ハイスコア(&H)", mnuGameHighScore),
                                Submenu(u"タイム報告", ranking), Item(u"-", mnuNone), Item(u"終了(&X)", mnuGameExit)}),
        Submenu(u"オプション(&O)", {topMost}),
        Submenu(u"ヘルプ(&H)", {rule, Item(u"Mireloについて(&A)", mnuHelpAbout)}),
        Item(u"キャンセル", mnuCancel),
    };
}

} // namespace mirelo::game
