// The service over HTTP on a loopback port: pages, headers, registration, refusals.
#include "pages/RankingService.h"
#include "NameTables.h"
#include "TempDir.h"
#include "pages/Html.h"
#include "pages/Pages.h"

#include "report/ReportConstants.h"
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <regex>
#include <thread>

namespace mirelo::ranking {
namespace {

class RankingServiceTest : public ::testing::Test {
protected:
    RankingServiceTest() {
        store = std::make_unique<RankingStore>(directory / "ranking.sqlite");
        service = std::make_unique<RankingService>(*store, ServiceLimits{5, std::chrono::seconds(3600), false}, false);
        server = std::make_unique<HttpServer>(HttpServerSettings{}, *service);
    }
    // The server is released first because it holds a reference to the service, and the service
    // holds one to the store.
    ~RankingServiceTest() override { server.reset(); }

    // A new client is made for each request, on whatever port the server reports.
    httplib::Client Client() { return httplib::Client("127.0.0.1", server->Port()); }

    // The game's own report URL, without its scheme and host.
    static std::string ReportPath(const std::string &id, std::int32_t score, std::uint8_t key) {
        const std::string url = report::kovEncoder::ReportUrl(id, score, key);
        // The part from the ranking path onward keeps the path and the query the game would send.
        return url.substr(url.find(kRankingPath));
    }
    static std::string TokenOf(const std::string &page) {
        std::smatch match;
        // An empty result means the page offered no name form. The refusal tests check for exactly
        // that.
        return std::regex_search(page, match, std::regex("name=\"token\" value=\"([^\"]+)\"")) ? match[1].str() : "";
    }
    // The fields are posted as a form-urlencoded body.
    httplib::Result Register(const std::string &token, const std::string &name) {
        return Client().Post(std::string(kRankingPath),
                             httplib::Params{{"mode", "regist"}, {"token", token}, {"name", name}});
    }

    // The folder must be declared before directory, because members are initialized in declaration
    // order and directory reads the folder's path.
    test::TempDir folder;
    const std::filesystem::path directory = folder.Path();
    // These are held by pointer so that a test can replace the service and the server mid-test.
    std::unique_ptr<RankingStore> store;
    std::unique_ptr<RankingService> service;
    std::unique_ptr<HttpServer> server;
};

TEST_F(RankingServiceTest, AReportRegistersOnceAndShowsMarkedOnItsRanking) {
    // The score is in milliseconds: 83123 is shown as 0 hours 1 minute 23.123 seconds.
    const auto page = Client().Get(ReportPath("mrlo1", 83123, report::LEVEL_KEY_BASE));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("超初級のタイム報告"), std::string::npos);
    EXPECT_NE(page->body.find("0 時間 1 分 23 秒 123"), std::string::npos);
    EXPECT_NE(page->body.find("1 位"), std::string::npos);
    const std::string token = TokenOf(page->body);
    ASSERT_FALSE(token.empty());

    // The surrounding blanks are trimmed before the name is stored. The markup is stored as typed
    // and escaped only when shown.
    const auto registered = Register(token, "  <script>alert(1)</script>  ");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->status, 303);
    const std::string location = registered->get_header_value("Location");
    // The redirect points to the view page, with the new row's id after new=.
    EXPECT_TRUE(location.starts_with(std::string(kRankingPath) + "?mode=view&id=mrlo1&new=")) << location;

    const auto ranking = Client().Get(location);
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->status, 200);
    EXPECT_NE(
        ranking->body.find("<tr class=\"new\"><td>1</td><td class=\"name\">&lt;script&gt;alert(1)&lt;/script&gt;</td>"),
        std::string::npos);
    EXPECT_EQ(ranking->body.find("<script>"), std::string::npos);

    // The same form again registers nothing.
    const auto again = Register(token, "二度目");
    ASSERT_TRUE(again);
    // A form token that has already been used gives 409, and the store still holds one row.
    EXPECT_EQ(again->status, 409);
    EXPECT_EQ(store->Top(0, 100).size(), 1u);

    // The next report of the same time would come second.
    const auto next = Client().Get(ReportPath("mrlo1", 83123, report::LEVEL_KEY_BASE));
    // The second report of an equal time ranks below the row already stored.
    EXPECT_NE(next->body.find("2 位"), std::string::npos);
}

TEST_F(RankingServiceTest, PagesFollowTheBrowsersLanguage) {
    const auto japanese = Client().Get(ReportPath("mrlo1", 83123, report::LEVEL_KEY_BASE),
                                       {{"Accept-Language", "ja,en-US;q=0.9,en;q=0.8"}});
    ASSERT_TRUE(japanese);
    EXPECT_NE(japanese->body.find("<html lang=\"ja\">"), std::string::npos);
    EXPECT_NE(japanese->body.find("超初級のタイム報告"), std::string::npos);
    EXPECT_EQ(japanese->get_header_value("Content-Language"), "ja");
    // Vary is set because the same URL answers differently for each Accept-Language.
    EXPECT_EQ(japanese->get_header_value("Vary"), "Accept-Language");

    const httplib::Headers english{{"Accept-Language", "en-GB,en;q=0.9"}};
    const auto report = Client().Get(ReportPath("mrlo1", 83123, report::LEVEL_KEY_BASE), english);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 200);
    EXPECT_EQ(report->get_header_value("Content-Language"), "en");
    EXPECT_NE(report->body.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(report->body.find("<h1>Time report: Very Easy</h1>"), std::string::npos);
    // The English page writes the same 83123 ms as 0:01:23.123.
    EXPECT_NE(report->body.find("<dd>0:01:23.123</dd>"), std::string::npos);
    // The form posts the same fields in every language: the report URL does not change.
    const std::string token = TokenOf(report->body);
    ASSERT_FALSE(token.empty());
    // The post carries the language header too, so its refusals and its redirect target are also
    // in English.
    auto registered = Client().Post(std::string(kRankingPath), english,
                                    httplib::Params{{"mode", "regist"}, {"token", token}, {"name", "Taro"}});
    ASSERT_TRUE(registered);
    ASSERT_EQ(registered->status, 303);
    const auto ranking = Client().Get(registered->get_header_value("Location"), english);
    ASSERT_TRUE(ranking);
    EXPECT_NE(ranking->body.find("<h1>Ranking: Very Easy</h1>"), std::string::npos);
    EXPECT_NE(ranking->body.find("Taro’s time is registered at rank 1."), std::string::npos);
    EXPECT_NE(ranking->body.find("<th class=\"time\">Time</th>"), std::string::npos);
    // A name the rules refuse: the form again, saying in English what to change.
    const auto slower = Client().Get(ReportPath("mrlo1", 84000, report::LEVEL_KEY_BASE), english);
    ASSERT_TRUE(slower);
    const auto refused = Client().Post(
        std::string(kRankingPath), english,
        httplib::Params{{"mode", "regist"}, {"token", TokenOf(slower->body)}, {"name", std::string(128, 'a')}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("Please keep the name to 127 characters or fewer."), std::string::npos);
    const auto missing = Client().Get("/nowhere", english);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find("Page Not Found"), std::string::npos);
    // No Japanese is left on an English page (UTF-8 lead bytes of kana, CJK punctuation
    // and ideographs: U+3000 to U+9FFF).
    for (const auto *page : {&report->body, &ranking->body, &missing->body}) {
        // Lead bytes 0xE3 to 0xE9 start every character from U+3000 to U+9FFF. The ’ in "Taro’s"
        // leads with 0xE2, so it passes this check.
        const bool japanese = std::any_of(page->begin(), page->end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0xe3 && static_cast<unsigned char>(c) <= 0xe9;
        });
        EXPECT_FALSE(japanese) << *page;
    }
}

TEST_F(RankingServiceTest, UnverifiableReportsAnd400WithNothingStored) {
    const std::string good = ReportPath("mrlo1", 83123, report::LEVEL_KEY_BASE);
    for (const std::string &path : {
             // Each path fails in a different way: a pass made with another key, an id with its
             // key, a score with a leading zero, a second pass, no pass at all, and an unknown
             // mode. The zero-padded score has the same value, yet it is still refused.
             std::string(kRankingPath) + "?mode=regist&id=mrlo1&score=83123&pass=" +
                 report::kovEncoder::EncodePass(83123, report::LEVEL_KEY_BASE + 1), // another entry's key
             ReportPath("mrlo6", 83123, report::LEVEL_KEY_BASE + 5),
             std::string(kRankingPath) + "?mode=regist&id=mrlo1&score=083123&pass=" +
                 report::kovEncoder::EncodePass(83123, report::LEVEL_KEY_BASE),
             good + "&pass=x", // two passes
             std::string(kRankingPath) + "?mode=regist&id=mrlo1&score=83123",
             std::string(kRankingPath) + "?mode=other",
         }) {
        const auto answer = Client().Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << path;
        // None of the refusals offers a form.
        EXPECT_EQ(TokenOf(answer->body), "") << path;
    }
    // The appended x changes the pass, and the page says in Japanese that the report could not be
    // checked.
    const auto tampered = Client().Get(ReportPath("mrlo1", 83123, report::LEVEL_KEY_BASE) + "x");
    EXPECT_EQ(tampered->status, 400);
    EXPECT_NE(tampered->body.find("報告を確認できませんでした"), std::string::npos);

    // A forged or altered form token registers nothing either.
    const std::string token = TokenOf(Client().Get(good)->body);
    std::string altered = token;
    // One character of a valid token is flipped, as FormTokenTest does for every position.
    altered[10] = altered[10] == 'A' ? 'B' : 'A';
    for (const std::string &forged : {altered, std::string("x"), std::string()})
        EXPECT_EQ(Register(forged, "名前")->status, 400);
    // After all of this, no board from 0 to kTotalEntry holds a row.
    for (Board board = 0; board <= report::kTotalEntry; ++board)
        EXPECT_TRUE(store->Top(board, 100).empty());
}

TEST_F(RankingServiceTest, ANameThatBreaksTheRulesShowsTheFormAgain) {
    // This is a report for the total board, with a time of 150000 ms.
    const std::string token = TokenOf(Client().Get(ReportPath("mrlo", 150000, report::TOTAL_KEY))->body);
    struct Case {
        std::string name;
        const char *message;
    };
    // One base letter followed by 120 combining accents is refused as stacked marks.
    std::string accents;
    for (int i = 0; i < 120; ++i)
        accents += "\u0301";
    // One case of each sentence's shape; every fault's own is NameRules' to test.
    for (const Case &c :
         {Case{"   ", "名前を入力してください。"}, Case{std::string(128, 'a'), "名前は 127 文字までに"},
          Case{"\u200B", "目に見える文字を含む名前にしてください。"}, Case{"a" + accents, "結合文字"}}) {
        const auto answer = Register(token, c.name);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
        EXPECT_NE(answer->body.find(c.message), std::string::npos);
        // The refusal hands back the same token, so the player can correct the name without
        // loading the report again, and the token is still unused.
        EXPECT_EQ(TokenOf(answer->body), token); // the same form, still good
    }
    // The token that survived four refusals still registers.
    EXPECT_EQ(Register(token, "総合の人")->status, 303);
}

// Every real name of the table registers and reads back as stored, byte for byte;
// then "Taro" holds a row, and each of its look-alikes gets the form again with the
// sentence of its refusal, while "Taro" itself still improves its row.
TEST_F(RankingServiceTest, RealNamesRegisterAsWrittenAndLookalikesOfAHolderAreRefused) {
    // The server goes first because it refers to the old service. The new limit of 1000 keeps the
    // many posts below the rate limit.
    server.reset();
    service = std::make_unique<RankingService>(*store, ServiceLimits{1000, std::chrono::seconds(3600), false}, false);
    server = std::make_unique<HttpServer>(HttpServerSettings{}, *service);
    std::int32_t score = 20000;
    const auto signedClaim = [&] {
        // Tokens are signed directly with the store's own secret, with no report behind them. Each
        // one is for board 5, with an expiry 2^40 seconds after the epoch. Each call raises the
        // score by one, so the first name gets 20001 and every later name gets a slower time.
        return IssueFormToken(store->FormSecret(), FormClaim{5, ++score, std::int64_t{1} << 40, NewNonce()});
    };
    for (const auto &name : testing::RealNames()) {
        const auto registered = Register(signedClaim(), name.typed);
        ASSERT_TRUE(registered);
        ASSERT_EQ(registered->status, 303) << name.writing;
        const std::string location = registered->get_header_value("Location");
        // The new row's id is the text after the last '=' in the redirect.
        const std::int64_t id = std::stoll(location.substr(location.rfind('=') + 1));
        EXPECT_EQ(store->Entry(5, id)->name, name.stored) << name.writing;
        const auto ranking = Client().Get(location);
        ASSERT_TRUE(ranking);
        EXPECT_NE(ranking->body.find("<td class=\"name\">" + EscapeHtml(name.stored) + "</td>"), std::string::npos)
            << name.writing;
    }
    // Taro gets a slower time than every real name, so each look-alike is refused while Taro
    // already holds a row.
    EXPECT_EQ(Register(signedClaim(), "Taro")->status, 303);
    for (const auto &lookalike : testing::TaroLookalikes()) {
        const std::string token = signedClaim();
        const auto answer = Register(token, lookalike.typed);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << lookalike.how;
        EXPECT_NE(answer->body.find(NameFaultSentence(lookalike.fault)), std::string::npos) << lookalike.how;
        EXPECT_EQ(TokenOf(answer->body), token) << lookalike.how;
    }
    // A NUL in the bytes of the form: refused, not cut short to "Ta".
    const auto nul = Client().Post(std::string(kRankingPath),
                                   "mode=regist&token=" + signedClaim() + "&name=Ta" + std::string(1, '\0') + "ro",
                                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(nul);
    EXPECT_EQ(nul->status, 400);
    EXPECT_NE(nul->body.find(NameFaultSentence(NameFault::Control)), std::string::npos);
    // The next claim is 19501, because signedClaim raises the score first. That is faster than
    // Taro's row, so the row improves instead of a second row being added.
    score = 19500; // the fastest a person plays: better than Taro's row
    EXPECT_EQ(Register(signedClaim(), "Taro")->status, 303);
    const auto top = store->Top(5, 1000);
    // Each real name has one row, plus the single row for Taro.
    EXPECT_EQ(top.size(), testing::RealNames().size() + 1);
    EXPECT_EQ(top.front().name, "Taro");
}

// Loading the same report twice and posting both forms with one name gives one row;
// the second answer says the name holds that time already.
TEST_F(RankingServiceTest, TheSameReportTwiceGivesOneRow) {
    const std::string path = ReportPath("mrlo2", 90000, report::LEVEL_KEY_BASE + 1);
    const std::string first = TokenOf(Client().Get(path)->body);
    const std::string second = TokenOf(Client().Get(path)->body);
    // Loading the report twice gives two different tokens.
    ASSERT_NE(first, second);
    EXPECT_EQ(Register(first, "二重")->status, 303);
    // The name is the same once trimmed, and the token is a new one. The answer is therefore 200
    // with a notice and a link to board 1's ranking, not 409.
    const auto again = Register(second, " 二重\u200B"); // the same name once trimmed
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_NE(again->body.find("二重さんは、このタイムか、より速いタイムでもう初級のランキングに載っています。"),
              std::string::npos);
    EXPECT_NE(again->body.find("href=\"" + EscapeHtml(RankingUrl(1)) + "\""), std::string::npos);
    EXPECT_EQ(store->Top(1, 100).size(), 1u);
}

// The least time of each board is 50 ms a panel: one millisecond less is refused, as
// a report and as a signed form; a signed claim no report can make is a 400, never
// a fault.
TEST_F(RankingServiceTest, TimesNoPersonPlaysAndImpossibleClaimsAreRefused) {
    struct Floor {
        Board board;
        std::int32_t least;
    };
    // Each least time is 50 ms for each panel: 300 ms is 6 panels and 19500 ms is 390.
    for (const Floor f : {Floor{0, 300}, {1, 600}, {2, 1200}, {3, 4800}, {4, 12600}, {5, 19500}}) {
        const std::string id = report::ReportId(f.board);
        const auto key = report::ReportKey(f.board);
        // One millisecond under the least time gives 400 with no form, while the least time itself
        // is accepted.
        const auto refused = Client().Get(ReportPath(id, f.least - 1, key));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 400) << id;
        EXPECT_NE(refused->body.find("このタイムは人が遊べる速さを超えています。"), std::string::npos) << id;
        EXPECT_EQ(TokenOf(refused->body), "") << id;
        EXPECT_EQ(Client().Get(ReportPath(id, f.least, key))->status, 200) << id;
    }
    const auto signedClaim = [&](Board board, std::int32_t score) {
        return IssueFormToken(store->FormSecret(), FormClaim{board, score, std::int64_t{1} << 40, NewNonce()});
    };
    struct Claim {
        Board board;
        std::int32_t score;
        const char *says;
    };
    // Five posts: the fixture's limit per address.
    for (const Claim c : {Claim{0, -1, "登録できません"}, Claim{0, 86400000, "登録できません"}, // NO_TIME
                          Claim{7, 5000, "登録できません"}, Claim{5, 19499, "受け付けられません"}}) {
        // The claims are a negative time, the no-time value, board 7 (outside 0 to kTotalEntry)
        // and 19499 on board 5. Each gets 400 with a message and never a server fault. These four
        // posts and the one at the end make the fixture's five.
        const auto answer = Register(signedClaim(c.board, c.score), "名前");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << c.board << " " << c.score;
        EXPECT_NE(answer->body.find(c.says), std::string::npos) << c.board << " " << c.score;
    }
    for (Board board = 0; board <= report::kTotalEntry; ++board)
        EXPECT_TRUE(store->Top(board, 100).empty());
    // The exact least time on board 5 registers. This is the fifth post, so it is still within the
    // limit.
    EXPECT_EQ(Register(signedClaim(5, 19500), "名前")->status, 303);
}

TEST_F(RankingServiceTest, SafetyHeadersOnEveryPageAndLimits) {
    // The report, a missing path, a ranking and a view with a bad id all carry the same headers,
    // error pages included.
    for (const std::string &path : {ReportPath("mrlo1", 1000, report::LEVEL_KEY_BASE), std::string("/nothing"),
                                    RankingUrl(4), std::string(kRankingPath) + "?mode=view&id=x"}) {
        const auto answer = Client().Get(path);
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->get_header_value("Content-Security-Policy").starts_with("default-src 'none'")) << path;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(answer->get_header_value("Referrer-Policy"), "no-referrer");
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    // A view whose id is not a number gives 404.
    EXPECT_EQ(Client().Get(std::string(kRankingPath) + "?mode=view&id=x")->status, 404);

    // A body over the limit is refused before it is read.
    const auto big = Client().Post(std::string(kRankingPath), std::string(kMostBodyBytes + 1, 'a'),
                                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(big);
    // 413 is given for a body one byte over kMostBodyBytes.
    EXPECT_EQ(big->status, 413);

    // This fixture allows five registration posts per address; the sixth is refused.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Register("x", "名前")->status, 400);
    // The limiter counts posts, not registrations: five posts that each got 400 still use up the
    // allowance, so the sixth gets 429.
    const auto refused = Register("x", "名前");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_NE(refused->body.find("登録が多すぎます"), std::string::npos);
}

} // namespace
} // namespace mirelo::ranking
