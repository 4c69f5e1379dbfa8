#pragma once
// The service's pages, in the game's own wording where it has one, in the language
// of the request (PageText.h): Japanese unless the browser asks for another that
// has a catalogue. Every value from outside goes through EscapeHtml.
#include "db/RankingStore.h"
#include "report/kovEncoder.h"
#include "rules/ReportCheck.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelo::ranking {

// The service answers where the game sends its reports.
using report::kovEncoder::kRankingPath;
inline constexpr std::string_view kStylePath = "/kovadir/ranking.css";
inline constexpr int kRankingLength = 100;

// "超初級" ... "総合", as the game's time report menu shows them (in Japanese).
std::string CaptionOf(Board board);
// "0 時間 1 分 23 秒 123", as the game shows a time (in Japanese).
std::string TimeTextOf(std::int32_t score);
// The path of a board's ranking page, marking one entry when given.
std::string RankingUrl(Board board, std::optional<std::int64_t> marked = std::nullopt);

// A valid report: its caption, time, the rank it would take and the name form.
// `name` and `fault` show again what was typed and what was wrong with it.
std::string ReportPage(const VerifiedReport &report, int rank, const std::string &formToken,
                       const std::string &name = {}, const std::string &fault = {});

// The best entries of a board, the marked one (a new registration) highlighted, and
// links to the other five rankings.
std::string RankingPage(Board board, const std::vector<RankedEntry> &entries, const std::optional<RankedEntry> &marked);

// A report (or a form) with a time faster than a person plays: what the least is.
std::string TooFastPage(const VerifiedReport &report);

// A registration that stored nothing: the name holds this time or a better one.
std::string NameHoldsBetterPage(Board board, const std::string &name);

// A registration refused because the name's row on the board is hidden.
std::string NameHiddenPage(Board board);

// A short page for a refusal or a fault: a heading, a sentence and a way on.
std::string MessagePage(const std::string &heading, const std::string &message,
                        std::optional<Board> rankingLink = std::nullopt);

extern const std::string kStyleSheet;

} // namespace mirelo::ranking
