#pragma once
// Which reports the service takes: those the game can build, and nothing else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelo::ranking {

// One of the rankings: a time report entry (levels::kTotalEntry and below).
using Board = std::int16_t;

// A board's id (levels::ReportId) to its board, or nothing.
std::optional<Board> BoardOfId(std::string_view id);

// A board as the moderation commands and the metrics name it: the level's number
// from 1, or "total".
std::string BoardName(Board board);

// The most a report of the board can carry: a level's best time as the best-time file
// holds it (27 bits), or the sum of one for each level.
std::int32_t MostScoreOf(Board board);

// A score the game can report for the board: from 0 to MostScoreOf, and for a level
// never NO_TIME. A board outside 0 to levels::kTotalEntry is none.
bool IsReportable(Board board, std::int32_t score);

// Playing takes time: no person turns a panel over in less than this.
inline constexpr std::int32_t kLeastMillisecondsPerPanel = 50;

// The fastest time a person can play: kLeastMillisecondsPerPanel for each panel of
// the level's board, or of every level's board for the total.
std::int32_t LeastHumanScoreOf(Board board);

// A score as the game writes it: plain decimal digits, no sign, no leading zero, no
// more than the board can carry. NO_TIME of a level is no time at all.
std::optional<std::int32_t> ParseScore(Board board, std::string_view text);

struct VerifiedReport {
    Board board;
    std::int32_t score;
};

// Whether a person can have played the report's time (LeastHumanScoreOf).
bool IsHumanTime(const VerifiedReport &report);

// The report of a regist request, when its check token is exactly the one the game
// computes for that board's key and that score. Anyone with the game can compute
// it: it tells a mistyped or altered URL from a real report, not a player from a
// cheat.
std::optional<VerifiedReport> VerifyReport(std::string_view id, std::string_view score, std::string_view pass);

} // namespace mirelo::ranking
