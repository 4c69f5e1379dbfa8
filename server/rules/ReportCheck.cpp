/*
 * Decides which time reports the service accepts. VerifyReport runs three checks in order:
 * BoardOfId maps the id back by comparing it with every board's report id, ParseScore reads plain
 * decimal digits within the board's limit, and the pass token must equal the one the encoder
 * builds from that value and the board's key; each step runs only when the one before has
 * succeeded. LeastHumanScoreOf sums the panel counts of levels into a lower bound that IsHumanTime
 * applies to a report already verified.
 */
#include "ReportCheck.h"

#include "levels/Levels.h"
#include "report/ReportConstantChecks.h"
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"
#include "store/BestTimeLayout.h"
#include "store/clsScoreLoader.h"

#include <algorithm>

namespace mirelo::ranking {

std::optional<Board> BoardOfId(std::string_view id) {
    // Boards 0 to kTotalEntry inclusive are scanned in order, so if two boards shared an id the
    // lower one would win.
    for (Board board = 0; board <= report::kTotalEntry; ++board)
        if (id == report::ReportId(board)) return board;
    return std::nullopt;
}

std::string BoardName(Board board) {
    // Levels are numbered from 1 for people: board 0 is "1".
    return board == report::kTotalEntry ? std::string("total") : std::to_string(board + 1);
}

std::int32_t MostScoreOf(Board board) {
    return board == report::kTotalEntry ? store::besttime::kTimeMask * levels::kLevelCount : store::besttime::kTimeMask;
}

bool IsReportable(Board board, std::int32_t score) {
    if (board < 0 || board > report::kTotalEntry) return false;
    if (score < 0 || score > MostScoreOf(board)) return false;
    // NO_TIME is refused only for a level; a total equal to that value still passes.
    return board == report::kTotalEntry || score != store::NO_TIME;
}

std::int32_t LeastHumanScoreOf(Board board) {
    std::int32_t panels = 0;
    for (std::size_t level = 0; level < levels::kLevels.size(); ++level)
        if (board == report::kTotalEntry || static_cast<std::size_t>(board) == level)
            panels += levels::PanelCount(levels::kLevels[level]);
    // For example, a level with 20 panels gives 20 * 50 = 1000 milliseconds.
    return panels * kLeastMillisecondsPerPanel;
}

bool IsHumanTime(const VerifiedReport &report) { return report.score >= LeastHumanScoreOf(report.board); }

std::optional<std::int32_t> ParseScore(Board board, std::string_view text) {
    // At most 10 digits, so the int64_t sum below cannot overflow (9999999999 fits). "0" passes,
    // but "007" is refused for its leading zero.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), report::IsAsciiDigit)) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    // The range is checked before the cast, so the narrowing to 32 bits never changes the number;
    // IsReportable then also refuses NO_TIME for a level.
    if (value > MostScoreOf(board) || !IsReportable(board, static_cast<std::int32_t>(value))) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<VerifiedReport> VerifyReport(std::string_view id, std::string_view score, std::string_view pass) {
    const std::optional<Board> board = BoardOfId(id);
    if (!board) return std::nullopt;
    const std::optional<std::int32_t> value = ParseScore(*board, score);
    if (!value) return std::nullopt;
    // The token must match byte for byte; any difference refuses the report.
    if (pass != report::kovEncoder::EncodePass(*value, report::ReportKey(*board))) return std::nullopt;
    return VerifiedReport{*board, *value};
}

} // namespace mirelo::ranking
