#pragma once
// The five board sizes and the panels they are made of.
#include "platform/Translation.h"
#include "store/clsScoreLoader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace mirelo::game {

// The side of a panel on the board and of a tile in the picture strip, in pixels.
inline constexpr int kPanelSize = 32;

struct LevelInfo {
    std::u16string_view Caption; // the source text: shown through platform::Tr
    std::int16_t PairCount;
    std::int16_t Cols;
    std::int16_t Rows;
};

// The panels on the level's board: two to each pair.
constexpr int PanelCount(const LevelInfo &level) { return 2 * level.PairCount; }

// Levels 1 to 5 at indexes 0 to 4, one best time each in the table.
inline constexpr std::array<LevelInfo, store::clsScoreLoader::kLevelCount> kLevels{{
    {platform::TrLater(u"超初級"), 3, 3, 2},
    {platform::TrLater(u"初級"), 6, 4, 3},
    {platform::TrLater(u"中級"), 12, 6, 4},
    {platform::TrLater(u"上級"), 48, 12, 8},
    {platform::TrLater(u"超上級"), 126, 18, 14},
}};

// The time report's entry of the five best times added up, after the five levels.
// TRANSLATORS: the time report of the five best times added up.
inline constexpr std::u16string_view kTotalCaption = platform::TrLater(u"総合");

// The picture strip holds one tile for each picture of the largest board.
inline constexpr int kTileCount =
    std::max_element(kLevels.begin(), kLevels.end(), [](const LevelInfo &a, const LevelInfo &b) {
        return a.PairCount < b.PairCount;
    })->PairCount;

} // namespace mirelo::game
