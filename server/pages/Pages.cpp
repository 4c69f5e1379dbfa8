/*
 * Builds the service's HTML pages as strings. Each public page assembles a body and hands it to
 * Page, which wraps it in the document head with the language tag and the link to the style sheet.
 * Wording shown to players comes from PageText or PageFormat, keyed by the Japanese text, and
 * every such text, name, URL and token goes through EscapeHtml before it joins the markup. Board
 * captions and times are converted from the level data's UTF-16 into UTF-8. The style sheet itself
 * is kept here as kStyleSheet.
 */
#include "Pages.h"

#include "Html.h"
#include "levels/Levels.h"
#include "levels/TimeText.h"
#include "report/ReportEntry.h"
#include "store/BestTimeLayout.h"
#include "text/PageText.h"
#include "text/Utf8.h"

#include <ctime>

namespace mirelo::ranking {

namespace {

std::string Page(const std::string &title, const std::string &body) {
    return "<!DOCTYPE html>\n<html lang=\"" + EscapeHtml(PageLanguageTag()) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           EscapeHtml(title) + " - Mirelo</title>\n<link rel=\"stylesheet\" href=\"" + std::string(kStylePath) +
           "\">\n</head>\n<body>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
}

// The date of a registration in the service's local time.
std::string DateText(std::int64_t unixSeconds) {
    // localtime_r rather than localtime, because pages are built on several serving threads at
    // once and localtime shares one buffer; the date is in the process's time zone.
    const auto time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    // With a four-digit year the text is 16 characters, so the 32-byte buffer leaves room.
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
    return text;
}

// "See the ranking" of a board.
std::string RankingLink(Board board) {
    // TRANSLATORS: a link to a board's ranking; {caption} is the level's name or the
    // overall total.
    const std::string text = PageFormat("{caption}のランキングを見る", {{"caption", CaptionOf(board)}});
    // The URL is escaped for the attribute: its & separators become &amp;, which the browser reads
    // back as &.
    return "<p><a href=\"" + EscapeHtml(RankingUrl(board)) + "\">" + EscapeHtml(text) + "</a></p>\n";
}

std::string RankingLinks(Board current) {
    std::string links = "<nav>\n<ul>\n";
    // Boards run from 0 to report::kTotalEntry inclusive; the current board is skipped, so the
    // list links only to the others.
    for (Board board = 0; board <= report::kTotalEntry; ++board) {
        if (board == current) continue;
        links +=
            "<li><a href=\"" + EscapeHtml(RankingUrl(board)) + "\">" + EscapeHtml(CaptionOf(board)) + "</a></li>\n";
    }
    return links + "</ul>\n</nav>\n";
}

} // namespace

// The game's own words, from the pages' catalogue.
std::string CaptionOf(Board board) { return PageText(Utf16ToUtf8(levels::EntryCaption(board))); }
// The time format is itself a catalogue text. It is translated and converted to UTF-16 for
// levels::FormatTime, and when that conversion fails the game's own format is used instead.
std::string TimeTextOf(std::int32_t score) {
    const std::string format = PageText(Utf16ToUtf8(levels::kTimeFormat));
    return Utf16ToUtf8(levels::FormatTime(score, Utf8ToUtf16(format).value_or(std::u16string(levels::kTimeFormat))));
}

std::string RankingUrl(Board board, std::optional<std::int64_t> marked) {
    // The board's report id is percent-encoded. When marked is given, it appends &new= and the
    // entry id, which View reads back to highlight that entry.
    std::string url = std::string(kRankingPath) + "?mode=view&id=" + EscapeQueryValue(report::ReportId(board));
    if (marked) url += "&new=" + std::to_string(*marked);
    return url;
}

std::string ReportPage(const VerifiedReport &report, int rank, const std::string &formToken, const std::string &name,
                       const std::string &fault) {
    const std::string caption = CaptionOf(report.board);
    // TRANSLATORS: the heading of the page a time report opens; {caption} is the
    // level's name or the overall total.
    const std::string title = PageFormat("{caption}のタイム報告", {{"caption", caption}});
    // The reported time and the rank it would take are shown as a definition list.
    std::string body = "<h1>" + EscapeHtml(title) + "</h1>\n<dl class=\"report\">\n<dt>" +
                       EscapeHtml(PageText("タイム")) + "</dt><dd>" + EscapeHtml(TimeTextOf(report.score)) +
                       "</dd>\n<dt>" + EscapeHtml(PageText("順位")) + "</dt><dd>" +
                       // TRANSLATORS: the rank the reported time would take.
                       EscapeHtml(PageFormat("{rank} 位", {{"rank", std::to_string(rank)}})) + "</dd>\n</dl>\n";
    // An empty fault means the form is shown for the first time; otherwise the refusal's sentence
    // appears above the form.
    if (!fault.empty()) body += "<p class=\"fault\" role=\"alert\">" + EscapeHtml(fault) + "</p>\n";
    // The form posts back to the ranking path with mode=regist and the signed token in a hidden
    // field, which Post checks. The name field's maxlength is the store's kMaxNameUnits, and after
    // a refusal the field is refilled with the typed name.
    body += "<form method=\"post\" action=\"" + std::string(kRankingPath) +
            "\">\n<input type=\"hidden\" name=\"mode\" value=\"regist\">\n"
            "<input type=\"hidden\" name=\"token\" value=\"" +
            EscapeHtml(formToken) + "\">\n<label for=\"name\">" +
            EscapeHtml(PageText("あなたの名前を入力してください")) +
            "</label>\n<input type=\"text\" id=\"name\" name=\"name\" maxlength=\"" +
            std::to_string(store::besttime::kMaxNameUnits) + "\" required autofocus value=\"" + EscapeHtml(name) +
            "\">\n<button type=\"submit\">" + EscapeHtml(PageText("登録")) + "</button>\n</form>\n";
    body += RankingLink(report.board);
    return Page(title, body);
}

std::string RankingPage(Board board, const std::vector<RankedEntry> &entries,
                        const std::optional<RankedEntry> &marked) {
    const std::string caption = CaptionOf(board);
    // TRANSLATORS: the heading of a board's ranking page.
    const std::string title = PageFormat("{caption}のランキング", {{"caption", caption}});
    std::string body = "<h1>" + EscapeHtml(title) + "</h1>\n";
    // marked is present only when View found the entry named by the new parameter.
    if (marked) {
        // TRANSLATORS: after a registration; {name} is the player's name.
        const std::string text = PageFormat("{name}さんの記録を {rank} 位に登録しました。",
                                            {{"name", marked->name}, {"rank", std::to_string(marked->rank)}});
        body += "<p class=\"registered\" role=\"status\">" + EscapeHtml(text) + "</p>\n";
    }
    // A board with no entries shows a sentence instead of an empty table.
    if (entries.empty()) {
        body += "<p>" + EscapeHtml(PageText("まだ登録がありません。")) + "</p>\n";
    } else {
        body += "<table>\n<thead><tr><th class=\"rank\">" + EscapeHtml(PageText("順位")) + "</th><th>" +
                EscapeHtml(PageText("名前")) + "</th><th class=\"time\">" + EscapeHtml(PageText("タイム")) +
                "</th><th class=\"date\">" + EscapeHtml(PageText("日付")) + "</th></tr></thead>\n<tbody>\n";
        for (const RankedEntry &entry : entries) {
            // Rows are matched by entry id, so the marked entry is highlighted only when it is
            // among the entries shown; the sentence above still gives its rank.
            const bool isMarked = marked && marked->id == entry.id;
            // The rank is a number and goes in unescaped; the name, time and date are escaped.
            body += std::string(isMarked ? "<tr class=\"new\">" : "<tr>") + "<td>" + std::to_string(entry.rank) +
                    "</td><td class=\"name\">" + EscapeHtml(entry.name) + "</td><td>" +
                    EscapeHtml(TimeTextOf(entry.score)) + "</td><td>" + EscapeHtml(DateText(entry.registeredAt)) +
                    "</td></tr>\n";
        }
        body += "</tbody>\n</table>\n";
    }
    body += RankingLinks(board);
    return Page(title, body);
}

// The least accepted time is formatted the way the game shows times and named together with the
// board's caption.
std::string TooFastPage(const VerifiedReport &report) {
    const std::string message =
        // TRANSLATORS: {time} is the least time the board's ranking takes.
        PageFormat("このタイムは人が遊べる速さを超えています。{caption}で受け付けるのは {time} "
                   "以上のタイムです。",
                   {{"caption", CaptionOf(report.board)}, {"time", TimeTextOf(LeastHumanScoreOf(report.board))}});
    return MessagePage(PageText("受け付けられません"), message, report.board);
}

std::string NameHoldsBetterPage(Board board, const std::string &name) {
    return MessagePage(
        PageText("登録済み"),
        PageFormat("{name}さんは、このタイムか、より速いタイムでもう{caption}のランキングに載っています。",
                   {{"name", name}, {"caption", CaptionOf(board)}}),
        board);
}

std::string NameHiddenPage(Board board) {
    return MessagePage(PageText("登録できません"),
                       PageFormat("この名前は{caption}のランキングに登録できません。", {{"caption", CaptionOf(board)}}),
                       board);
}

// Heading and sentence are escaped here, so callers pass plain text; a link back to a board's
// ranking is added only when a board is given.
std::string MessagePage(const std::string &heading, const std::string &message, std::optional<Board> rankingLink) {
    std::string body = "<h1>" + EscapeHtml(heading) + "</h1>\n<p>" + EscapeHtml(message) + "</p>\n";
    if (rankingLink) body += RankingLink(*rankingLink);
    return Page(heading, body);
}

// Served at kStylePath. The Content-Security-Policy in RankingService allows styles only from this
// service, so the pages carry no inline style.
const std::string kStyleSheet = R"css(body { font-family: sans-serif; margin: 0; background: #f6f6f2; color: #222; }
main { max-width: 46em; margin: 2em auto; padding: 0 1em; overflow-wrap: anywhere; }
h1 { font-size: 1.5em; border-bottom: 2px solid #3a6ea5; padding-bottom: .3em; }
dl.report { display: grid; grid-template-columns: max-content auto; gap: .4em 1.2em; font-size: 1.2em; }
dt { font-weight: bold; }
dd { margin: 0; }
form { display: flex; flex-wrap: wrap; gap: .6em; align-items: center; margin: 1.5em 0; }
form label { flex-basis: 100%; }
input[type=text] { flex: 1; min-width: 12em; font-size: 1.1em; padding: .3em; }
button { font-size: 1.1em; padding: .3em 1.2em; }
.fault { color: #a01818; font-weight: bold; }
.registered { background: #fff7cc; padding: .5em; overflow: hidden; }
table { border-collapse: collapse; width: 100%; table-layout: fixed; background: #fff; }
th.rank { width: 3.5em; }
th.time { width: 26%; }
th.date { width: 20%; }
th, td { border: 1px solid #ccc; padding: .3em .6em; text-align: left; }
td:first-child { text-align: right; }
td.name { overflow: hidden; }
tr.new { background: #fff7cc; font-weight: bold; }
nav ul { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 1em; }
)css";

} // namespace mirelo::ranking
