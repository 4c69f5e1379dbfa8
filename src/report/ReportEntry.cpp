#include "ReportEntry.h"

#include "report/ReportConstants.h"

#include <stdexcept>

namespace mirelo {

namespace {
constexpr std::string_view kIdWord = "mrlo";

void CheckEntry(std::int16_t Index) {
    if (Index < 0 || Index > kTotalEntry) throw std::out_of_range("no such time report entry");
}
} // namespace

std::string ReportId(std::int16_t Index) {
    CheckEntry(Index);
    return Index < kTotalEntry ? std::string(kIdWord) + std::to_string(Index + 1) : std::string(kIdWord);
}

std::uint8_t ReportKey(std::int16_t Index) {
    CheckEntry(Index);
    return Index < kTotalEntry ? static_cast<std::uint8_t>(Index + LEVEL_KEY_BASE) : TOTAL_KEY;
}

std::optional<ReportEntry> ReportEntryOf(const clsScoreLoader &table, std::int16_t Index) {
    CheckEntry(Index);
    if (Index < kTotalEntry) {
        const std::int32_t score = table.HighScore(Index);
        if (score == NO_TIME) return std::nullopt;
        return ReportEntry{ReportId(Index), score, ReportKey(Index)};
    }
    for (std::int16_t level = 0; level < clsScoreLoader::kLevelCount; ++level)
        if (table.HighScore(level) == NO_TIME) return std::nullopt;
    return ReportEntry{ReportId(Index), TotalOfBestTimes(table), ReportKey(Index)};
}

} // namespace mirelo
