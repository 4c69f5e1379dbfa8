#include "RankingService.h"

#include "NameRules.h"
#include "Pages.h"
#include "report/ReportEntry.h"

#include <chrono>
#include <iostream>

namespace mirelo::ranking {

namespace {

// Pages load nothing but their own style sheet, post only to this service, are never
// framed, and send no referrer: a report URL and a form token stay where they are.
const httplib::Headers kSafetyHeaders = {
    {"Content-Security-Policy", "default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'; "
                                "base-uri 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"X-Frame-Options", "DENY"},
};

// The sentences of the pages for a fault of the service and for a request it has no
// answer to.
const std::string kServerFault = "サーバーでエラーが起きました。しばらくしてからもう一度お試しください。";
const std::string kUnanswerable = "この要求には答えられません。";

void Answer(httplib::Response &response, int status, const std::string &html) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(html, "text/html; charset=utf-8");
}

// The one value of a parameter that must be given once, or nothing.
std::optional<std::string> OnlyValue(const httplib::Request &request, const char *name) {
    if (request.get_param_value_count(name) != 1) return std::nullopt;
    return request.get_param_value(name);
}

void NotVerified(httplib::Response &response) {
    Answer(response, 400,
           MessagePage("タイム報告", "報告を確認できませんでした。ゲームのタイム報告からもう一度お試しください。"));
}

std::int64_t UnixSeconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

} // namespace

RankingService::RankingService(RankingStore &store, const ServiceLimits &limits)
    : store_(store), limits_(limits), limiter_(limits.registrationsPerAddress, limits.window) {}

void RankingService::Mount(httplib::Server &server, bool https) {
    httplib::Headers headers = kSafetyHeaders;
    if (https) headers.emplace("Strict-Transport-Security", "max-age=31536000");
    server.set_default_headers(headers);
    server.set_payload_max_length(kMostBodyBytes);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(5);
    server.set_keep_alive_max_count(1000);
    // A page goes out in two writes (head, body): without this the second waits for an ACK.
    server.set_tcp_nodelay(true);

    const std::string path(kRankingPath);
    server.Get(path, [this](const httplib::Request &request, httplib::Response &response) { Get(request, response); });
    server.Post(path,
                [this](const httplib::Request &request, httplib::Response &response) { Post(request, response); });
    server.Get(std::string(kStylePath), [](const httplib::Request &, httplib::Response &response) {
        response.set_header("Cache-Control", "max-age=86400");
        response.set_content(kStyleSheet, "text/css; charset=utf-8");
    });
    server.Get("/", [](const httplib::Request &, httplib::Response &response) {
        response.status = 303;
        response.set_header("Location", RankingUrl(report::kTotalEntry));
    });

    // Pages of our own for every refusal that has none yet (unknown paths, requests
    // over the limits); a fault shows a page that says only that it happened.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request &, httplib::Response &response) -> httplib::Server::HandlerResponse {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const int status = response.status;
            if (status == 404)
                Answer(response, status, MessagePage("ページが見つかりません", "このページはありません。"));
            else if (status == 413 || status == 414 || status == 431)
                Answer(response, status, MessagePage("送信できません", "送られたデータが大きすぎます。"));
            else if (status >= 500)
                Answer(response, status, MessagePage("エラー", kServerFault));
            else
                Answer(response, status, MessagePage("エラー", kUnanswerable));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request &, httplib::Response &response, std::exception_ptr fault) {
        try {
            if (fault) std::rethrow_exception(fault);
        } catch (const std::exception &error) {
            std::cerr << "mirelo-ranking: " << error.what() << '\n';
        } catch (...) {
            std::cerr << "mirelo-ranking: unknown fault\n";
        }
        Answer(response, 500, MessagePage("エラー", kServerFault));
    });
}

void RankingService::Get(const httplib::Request &request, httplib::Response &response) {
    const std::optional<std::string> mode = OnlyValue(request, "mode");
    if (mode == "regist") return Report(request, response);
    if (mode == "view") return View(request, response);
    Answer(response, 400, MessagePage("エラー", kUnanswerable));
}

void RankingService::Report(const httplib::Request &request, httplib::Response &response) {
    const auto id = OnlyValue(request, "id");
    const auto score = OnlyValue(request, "score");
    const auto pass = OnlyValue(request, "pass");
    const std::optional<VerifiedReport> report = id && score && pass ? VerifyReport(*id, *score, *pass) : std::nullopt;
    // Refused for its token: not the game's report.
    if (!report) return NotVerified(response);
    // Refused as faster than a person plays.
    if (!IsHumanTime(*report)) return Answer(response, 400, TooFastPage(*report));

    const FormClaim claim{report->board, report->score, UnixSeconds(Clock::now() + kFormLifetime), NewNonce()};
    Answer(
        response, 200,
        ReportPage(*report, store_.RankOf(report->board, report->score), IssueFormToken(store_.FormSecret(), claim)));
}

void RankingService::View(const httplib::Request &request, httplib::Response &response) {
    const auto id = OnlyValue(request, "id");
    const std::optional<Board> board = id ? BoardOfId(*id) : std::nullopt;
    if (!board) {
        Answer(response, 404, MessagePage("ランキングが見つかりません", "このランキングはありません。"));
        return;
    }
    std::optional<RankedEntry> marked;
    if (const auto marker = OnlyValue(request, "new"); marker && !marker->empty() && marker->size() <= 18 &&
                                                       marker->find_first_not_of("0123456789") == std::string::npos)
        marked = store_.Entry(*board, std::stoll(*marker));
    Answer(response, 200, RankingPage(*board, store_.Top(*board, kRankingLength), marked));
}

void RankingService::Post(const httplib::Request &request, httplib::Response &response) {
    if (!limiter_.Allow(ClientAddress(request), RateLimiter::Clock::now())) {
        Answer(response, 429,
               MessagePage("登録できません", "登録が多すぎます。しばらくしてからもう一度お試しください。"));
        return;
    }
    const auto mode = OnlyValue(request, "mode");
    const auto token = OnlyValue(request, "token");
    const auto name = OnlyValue(request, "name");
    const std::optional<FormClaim> claim =
        mode == "regist" && token && name ? CheckFormToken(store_.FormSecret(), *token, Clock::now()) : std::nullopt;
    // Refused for its token: none of ours, run out, or claiming what no report can.
    if (!claim || !IsReportable(claim->board, claim->score)) {
        Answer(response, 400,
               MessagePage(
                   "登録できません",
                   "登録の期限が切れたか、フォームが正しくありません。ゲームからもう一度タイム報告をしてください。"));
        return;
    }
    const VerifiedReport report{claim->board, claim->score};
    // Refused as faster than a person plays (a form of an older service).
    if (!IsHumanTime(report)) return Answer(response, 400, TooFastPage(report));
    const auto checked = CheckName(*name);
    // Refused for its name: the same form again, with what was typed (when it is
    // text) and what to change.
    if (const NameFault *fault = std::get_if<NameFault>(&checked)) {
        const std::string typed = *fault == NameFault::NotText ? std::string() : *name;
        Answer(response, 400,
               ReportPage(report, store_.RankOf(report.board, report.score), *token, typed, NameFaultSentence(*fault)));
        return;
    }
    const std::string &accepted = std::get<std::string>(checked);
    const Registration registration = store_.Register(*claim, accepted, UnixSeconds(Clock::now()));
    if (registration.outcome == Registration::Outcome::FormUsed) {
        Answer(response, 409, MessagePage("登録済み", "この記録はもう登録されています。", report.board));
        return;
    }
    if (registration.outcome == Registration::Outcome::NameHoldsBetter)
        return Answer(response, 200, NameHoldsBetterPage(report.board, accepted));
    // Refused by moderation: the name's row on this board is hidden.
    if (registration.outcome == Registration::Outcome::NameHidden)
        return Answer(response, 403, NameHiddenPage(report.board));
    response.status = 303;
    response.set_header("Location", RankingUrl(report.board, registration.id));
}

std::string RankingService::ClientAddress(const httplib::Request &request) const {
    if (limits_.behindProxy && request.has_header("X-Forwarded-For")) {
        // The proxy appends the address it saw last; anything before it the client wrote.
        const std::string forwarded = request.get_header_value("X-Forwarded-For");
        const auto comma = forwarded.rfind(',');
        std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
        const auto first = last.find_first_not_of(' ');
        return first == std::string::npos ? request.remote_addr : last.substr(first);
    }
    return request.remote_addr;
}

} // namespace mirelo::ranking
