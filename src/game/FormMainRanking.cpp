// The time report: confirmation, eligibility, and the hand-off of the report URL.
#include "FormMain.h"

#include "MenuTree.h"
#include "Utf16.h"
#include "report/ReportSettings.h"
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

    ReportSettings settings;
    try {
        settings = LoadReportSettings(platform_.process.ProgramDirectory() / REPORT_SETTINGS_FILE_NAME);
    } catch (const ReportSettingsError &error) {
        // Without its settings no report can be built; the player should know why.
        platform_.dialogs.MessageBox(u"タイム報告の設定を読めませんでした。\n" + Utf8ToUtf16(error.what()),
                                     platform::MessageStyle::Ok, std::nullopt);
        return;
    }
    const auto key = Index < TOTAL_ENTRY ? static_cast<std::uint8_t>(Index + settings.levelKeyBase) : settings.totalKey;
    kovEncoder::ReportTime(platform_.shell, settings, id, score, key);
}

} // namespace mirelo
