#include "ReportEntry.h"

#include "report/ReportConstants.h"

#include <stdexcept>

namespace mirelo {

namespace {
constexpr std::string_view kIdWord = "mrlo";
} // namespace

std::optional<ReportEntry> ReportEntryOf(const clsScoreLoader &table, std::int16_t Index) {
    if (Index < 0 || Index > kTotalEntry) throw std::out_of_range("no such time report entry");
    if (Index < kTotalEntry) {
        const std::int32_t score = table.HighScore(Index);
        if (score == NO_TIME) return std::nullopt;
        return ReportEntry{std::string(kIdWord) + std::to_string(Index + 1), score,
                           static_cast<std::uint8_t>(Index + LEVEL_KEY_BASE)};
    }
    for (std::int16_t level = 0; level < clsScoreLoader::LevelCount; ++level)
        if (table.HighScore(level) == NO_TIME) return std::nullopt;
    return ReportEntry{std::string(kIdWord), TotalOfBestTimes(table), TOTAL_KEY};
}

} // namespace mirelo
