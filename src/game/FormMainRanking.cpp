// The time report: confirmation, eligibility, and the hand-off of the report URL.
#include "FormMain.h"

#include "MenuTree.h"
#include "report/ReportConstants.h"
#include "report/kovEncoder.h"

#include <string>

namespace mirelo {

namespace {
constexpr std::int16_t TOTAL_ENTRY = LEVEL_COUNT; // the sixth entry: all five levels
} // namespace

void FormMain::mnuGameRanking_Click(std::int16_t Index) {
    const std::u16string prompt = RankingCaption(Index) + u"のタイム報告をします。\r\n" +
                                  u"報告するためにはインターネットに接続できる環境が必要となります。";
    if (platform_.dialogs.MessageBox(prompt, platform::MessageStyle::OkCancelQuestion, std::nullopt) !=
        platform::MessageAnswer::Ok)
        return;

    const clsScoreLoader &table = ScoreLoader();
    std::string id = "mrlo";
    std::int32_t score = 0;
    bool eligible = true;
    if (Index < TOTAL_ENTRY) {
        id += std::to_string(Index + 1);
        score = table.HighScore(Index);
        eligible = score != NO_TIME;
    } else {
        for (std::int16_t level = 0; level < LEVEL_COUNT; ++level) {
            eligible = eligible && table.HighScore(level) != NO_TIME;
            score += table.HighScore(level);
        }
    }
    if (!eligible) {
        platform_.dialogs.MessageBox(u"だめ", platform::MessageStyle::Ok, std::nullopt);
        return;
    }

    const auto key = Index < TOTAL_ENTRY ? static_cast<std::uint8_t>(Index + LEVEL_KEY_BASE) : TOTAL_KEY;
    kovEncoder::ReportTime(platform_.shell, id, score, key);
}

} // namespace mirelo
