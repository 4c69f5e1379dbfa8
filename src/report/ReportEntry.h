#pragma once
// The time report's rules: which entry may be reported, and what it sends.
#include "levels/Levels.h"
#include "store/clsScoreLoader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelo::report {

// Entries 0 to kTotalEntry - 1 are the levels by their index in the table; entry
// kTotalEntry is the total of all of them. The ids are the levels' own.
using levels::kTotalEntry;
using levels::ReportId;

// What one report sends: its identifier, the time and the key of its check token.
struct ReportEntry {
    std::string Id;     // "mrlo" followed by the level number, or "mrlo" alone for the total
    std::int32_t Score; // milliseconds
    std::uint8_t Key;   // the level index plus LEVEL_KEY_BASE, or TOTAL_KEY for the total
};

// The key of entry Index (0 to kTotalEntry), for the game that sends a report and the
// ranking service that checks it.
std::uint8_t ReportKey(std::int16_t Index);

// Entry Index (0 to kTotalEntry) of the table, or nothing when it has no time to
// report: a level without a best time, or the total while any level lacks one.
std::optional<ReportEntry> ReportEntryOf(const store::clsScoreLoader &table, std::int16_t Index);

} // namespace mirelo::report
