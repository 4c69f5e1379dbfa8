#pragma once
// The levels: their captions, board sizes and panel counts, and the entries of the
// time report that name them.
#include "levels/LevelCount.h"
#include "platform/Translation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelo::levels {

struct LevelInfo {
    std::u16string_view Caption; // the source text: shown through platform::Tr
    std::int16_t PairCount;
    std::int16_t Cols;
    std::int16_t Rows;
};

// The panels on a board of so many pairs: two to each pair.
constexpr int PanelCount(int pairCount) { return 2 * pairCount; }
constexpr int PanelCount(const LevelInfo &level) { return PanelCount(level.PairCount); }

// Levels 1 to kLevelCount at indexes 0 to kLevelCount - 1, one best time each.
inline constexpr std::array<LevelInfo, kLevelCount> kLevels{{
    {platform::TrLater(u"超初級"), 3, 3, 2},
    {platform::TrLater(u"初級"), 6, 4, 3},
    {platform::TrLater(u"中級"), 12, 6, 4},
    {platform::TrLater(u"上級"), 48, 12, 8},
    {platform::TrLater(u"超上級"), 126, 18, 14},
}};

// A new level count needs a new level's facts: an entry left out of kLevels would be
// a level of nothing.
constexpr bool EveryLevelHasItsBoard() {
    for (const LevelInfo &level : kLevels)
        if (level.Caption.empty() || level.PairCount <= 0 || level.Cols * level.Rows != PanelCount(level)) return false;
    return true;
}
static_assert(EveryLevelHasItsBoard(), "each level needs a caption and a board that holds its pairs exactly");

// The time report's entry of all the best times added up, after the levels.
// TRANSLATORS: the time report of the five best times added up.
inline constexpr std::u16string_view kTotalCaption = platform::TrLater(u"総合");

// The picture strip holds one tile for each picture of the largest board.
inline constexpr int kTileCount =
    std::max_element(kLevels.begin(), kLevels.end(), [](const LevelInfo &a, const LevelInfo &b) {
        return a.PairCount < b.PairCount;
    })->PairCount;

// The caption of time-report entry 0 to kTotalEntry, translated: the levels' own,
// then the total's. Throws std::out_of_range for any other index.
std::u16string EntryCaption(std::int16_t Index);

// The identifier of time-report entry 0 to kTotalEntry in the report's URL: "mrlo"
// followed by the level number, or "mrlo" alone for the total. Throws
// std::out_of_range for any other index.
std::string ReportId(std::int16_t Index);

} // namespace mirelo::levels
