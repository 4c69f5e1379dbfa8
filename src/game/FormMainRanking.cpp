// The time report menu: the confirmation, the messages and the hand-off to the browser.
#include "FormMain.h"

#include "MenuTree.h"
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"

#include <string>

namespace mirelo::game {

void FormMain::mnuGameRanking_Click(std::int16_t Index) {
    const std::u16string prompt = RankingCaption(Index) + u"のタイム報告をします。\r\n" +
                                  u"報告するためにはインターネットに接続できる環境が必要となります。";
    if (platform_.dialogs.MessageBox(prompt, platform::MessageStyle::OkCancelQuestion, std::nullopt) !=
        platform::MessageAnswer::Ok)
        return;

    const std::optional<report::ReportEntry> entry = report::ReportEntryOf(ScoreLoader(), Index);
    if (!entry) {
        platform_.dialogs.MessageBox(u"だめ", platform::MessageStyle::Ok, std::nullopt);
        return;
    }
    // The window goes on while the opener works; if no browser takes the page, the
    // player can still open it by hand.
    const std::string url = report::kovEncoder::ReportUrl(entry->Id, entry->Score, entry->Key);
    report::kovEncoder::ReportTime(platform_.shell, entry->Id, entry->Score, entry->Key, [this, url] {
        platform_.dialogs.MessageBox(u"ブラウザーでタイム報告のページを開けませんでした。\n"
                                     u"次のアドレスをコピーして、ブラウザーで開いてください。\n\n" +
                                         std::u16string(url.begin(), url.end()),
                                     platform::MessageStyle::Ok, std::nullopt);
    });
}

} // namespace mirelo::game
