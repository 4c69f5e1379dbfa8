/*
 * Maps a report entry index to its check key and, using the score table, to the entry to send.
 * Indices outside 0 to kTotalEntry throw std::out_of_range before the table is read.
 */
#include "ReportEntry.h"

#include "report/ReportConstants.h"

#include <stdexcept>

namespace mirelo::report {

namespace {
void CheckEntry(std::int16_t Index) {
    if (Index < 0 || Index > kTotalEntry) throw std::out_of_range("no such time report entry");
}
} // namespace

std::uint8_t ReportKey(std::int16_t Index) {
    CheckEntry(Index);
    return Index < kTotalEntry ? static_cast<std::uint8_t>(Index + LEVEL_KEY_BASE) : TOTAL_KEY;
}

std::optional<ReportEntry> ReportEntryOf(const store::clsScoreLoader &table, std::int16_t Index) {
    CheckEntry(Index);
    if (Index < kTotalEntry) {
        const std::int32_t score = table.HighScore(Index);
        if (score == store::NO_TIME) return std::nullopt;
        return ReportEntry{ReportId(Index), score, ReportKey(Index)};
    }
    // The total is reported only once every level has a best time, so a sum that leaves out a
    // level is never sent.
    for (std::int16_t level = 0; level < store::clsScoreLoader::kLevelCount; ++level)
        if (table.HighScore(level) == store::NO_TIME) return std::nullopt;
    return ReportEntry{ReportId(Index), store::TotalOfBestTimes(table), ReportKey(Index)};
}

} // namespace mirelo::report
