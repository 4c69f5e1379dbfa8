// The time report menu: the confirmation, the messages and the hand-off to the browser.
#include "FormMain.h"

#include "MenuTree.h"
#include "levels/Levels.h"
#include "platform/Translation.h"
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"

#include <string>

namespace mirelo::game {

void FormMain::mnuGameRanking_Click(std::int16_t Index) {
    using platform::Tr;
    const std::u16string caption = levels::EntryCaption(Index);
    // TRANSLATORS: the question before a time report; {entry} is a level's name or
    // the overall total, as in the menu.
    const std::u16string question = platform::TrFormat(u"{entry}のタイム報告をします。", {{u"entry", caption}});
    const std::u16string prompt =
        question + u"\r\n" + Tr(u"報告するためにはインターネットに接続できる環境が必要となります。");
    if (platform_.dialogs.MessageBox(prompt, platform::MessageStyle::OkCancelQuestion, std::nullopt) !=
        platform::MessageAnswer::Ok)
        return;

    const std::optional<report::ReportEntry> entry = report::ReportEntryOf(ScoreLoader(), Index);
    if (!entry) {
        // TRANSLATORS: after the question above, when there is no time to report: the
        // level has no best time, or (for the total) some level has none.
        platform_.dialogs.MessageBox(Tr(u"だめ"), platform::MessageStyle::Ok, std::nullopt);
        return;
    }
    // The window goes on while the opener works; if no browser takes the page, the
    // player can still open it by hand.
    const std::string url = report::kovEncoder::ReportUrl(entry->Id, entry->Score, entry->Key);
    report::kovEncoder::ReportTime(platform_.shell, entry->Id, entry->Score, entry->Key, [this, url] {
        constexpr std::u16string_view kNoBrowser = platform::TrLater(
            // TRANSLATORS: {url} is the report's address, for the player to open by hand.
            u"ブラウザーでタイム報告のページを開けませんでした。\n"
            "次のアドレスをコピーして、ブラウザーで開いてください。\n\n{url}");
        platform_.dialogs.MessageBox(platform::TrFormat(kNoBrowser, {{u"url", std::u16string(url.begin(), url.end())}}),
                                     platform::MessageStyle::Ok, std::nullopt);
    });
}

} // namespace mirelo::game
