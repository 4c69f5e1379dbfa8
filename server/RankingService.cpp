#include "RankingService.h"

#include "NameRules.h"
#include "Pages.h"
#include "report/ReportEntry.h"
#include "store/BestTimeLayout.h"

#include <chrono>
#include <iostream>

namespace mirelo::ranking {

namespace {

// Pages load nothing but their own style sheet, post only to this service, are never
// framed, and send no referrer: a report URL and a form token stay where they are.
const HttpFields kSafetyHeaders = {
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

void Answer(HttpResponse &response, int status, const std::string &html) {
    response.status = status;
    response.SetHeader("Cache-Control", "no-store");
    response.SetContent(html, "text/html; charset=utf-8");
}

// The one value of a parameter that must be given once, or nothing.
std::optional<std::string> OnlyValue(const HttpRequest &request, const char *name) {
    if (request.ParamCount(name) != 1) return std::nullopt;
    return request.Param(name);
}

// The page of a refusal or a fault that has none of its own.
void ErrorPage(HttpResponse &response, int status) {
    if (status == 404)
        Answer(response, status, MessagePage("ページが見つかりません", "このページはありません。"));
    else if (status == 413 || status == 414 || status == 431)
        Answer(response, status, MessagePage("送信できません", "送られたデータが大きすぎます。"));
    else if (status >= 500)
        Answer(response, status, MessagePage("エラー", kServerFault));
    else
        Answer(response, status, MessagePage("エラー", kUnanswerable));
}

void NotVerified(HttpResponse &response) {
    Answer(response, 400,
           MessagePage("タイム報告", "報告を確認できませんでした。ゲームのタイム報告からもう一度お試しください。"));
}

std::int64_t UnixSeconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string NameFaultText(NameFault fault) {
    switch (fault) {
    case NameFault::Empty:
        return "名前を入力してください。";
    case NameFault::TooLong:
        return "名前が長すぎます。" + std::to_string(store::besttime::kMaxNameUnits) + " 文字までにしてください。";
    case NameFault::BadCharacter:
        return "名前に使えない文字が入っています。";
    }
    return {};
}

} // namespace

RankingService::RankingService(RankingStore &store, const ServiceLimits &limits, bool https)
    : store_(store), limits_(limits), limiter_(limits.registrationsPerAddress, limits.window), https_(https) {}

void RankingService::Handle(const HttpRequest &request, HttpResponse &response) {
    try {
        const bool get = request.method == "GET" || request.method == "HEAD";
        if (request.path == kRankingPath && get) {
            Get(request, response);
        } else if (request.path == kRankingPath && request.method == "POST") {
            Post(request, response);
        } else if (request.path == kStylePath && get) {
            response.SetHeader("Cache-Control", "max-age=86400");
            response.SetContent(kStyleSheet, "text/css; charset=utf-8");
        } else if (request.path == "/" && get) {
            response.status = 303;
            response.SetHeader("Location", RankingUrl(report::kTotalEntry));
        } else {
            response.status = 404;
        }
        if (response.status >= 400 && response.body.empty()) ErrorPage(response, response.status);
    } catch (const std::exception &error) {
        std::cerr << "mirelo-ranking: " << error.what() << '\n';
        response = HttpResponse{};
        ErrorPage(response, 500);
    } catch (...) {
        std::cerr << "mirelo-ranking: unknown fault\n";
        response = HttpResponse{};
        ErrorPage(response, 500);
    }
    AddDefaultHeaders(response);
}

void RankingService::Refuse(int status, HttpResponse &response) {
    ErrorPage(response, status);
    AddDefaultHeaders(response);
}

void RankingService::AddDefaultHeaders(HttpResponse &response) const {
    response.headers.insert(response.headers.end(), kSafetyHeaders.begin(), kSafetyHeaders.end());
    if (https_) response.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
}

void RankingService::Get(const HttpRequest &request, HttpResponse &response) {
    const std::optional<std::string> mode = OnlyValue(request, "mode");
    if (mode == "regist") return Report(request, response);
    if (mode == "view") return View(request, response);
    Answer(response, 400, MessagePage("エラー", kUnanswerable));
}

void RankingService::Report(const HttpRequest &request, HttpResponse &response) {
    const auto id = OnlyValue(request, "id");
    const auto score = OnlyValue(request, "score");
    const auto pass = OnlyValue(request, "pass");
    const std::optional<VerifiedReport> report = id && score && pass ? VerifyReport(*id, *score, *pass) : std::nullopt;
    if (!report) return NotVerified(response);

    const FormClaim claim{report->board, report->score, UnixSeconds(Clock::now() + kFormLifetime), NewNonce()};
    Answer(
        response, 200,
        ReportPage(*report, store_.RankOf(report->board, report->score), IssueFormToken(store_.FormSecret(), claim)));
}

void RankingService::View(const HttpRequest &request, HttpResponse &response) {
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

void RankingService::Post(const HttpRequest &request, HttpResponse &response) {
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
    if (!claim || claim->board < 0 || claim->board > report::kTotalEntry) {
        Answer(response, 400,
               MessagePage(
                   "登録できません",
                   "登録の期限が切れたか、フォームが正しくありません。ゲームからもう一度タイム報告をしてください。"));
        return;
    }
    const VerifiedReport report{claim->board, claim->score};
    const auto checked = CheckName(*name);
    if (const NameFault *fault = std::get_if<NameFault>(&checked)) {
        // The same form again, with what was typed (when it is text) and what to mend.
        const std::string typed = *fault == NameFault::BadCharacter ? std::string() : *name;
        Answer(response, 400,
               ReportPage(report, store_.RankOf(report.board, report.score), *token, typed, NameFaultText(*fault)));
        return;
    }
    const Registration registration =
        store_.Register(*claim, std::get<std::string>(checked), UnixSeconds(Clock::now()));
    if (registration.AlreadyUsed()) {
        Answer(response, 409, MessagePage("登録済み", "この記録はもう登録されています。", report.board));
        return;
    }
    response.status = 303;
    response.SetHeader("Location", RankingUrl(report.board, registration.id));
}

std::string RankingService::ClientAddress(const HttpRequest &request) const {
    const std::vector<std::string> forwarded = request.HeaderValues("X-Forwarded-For");
    if (!limits_.behindProxy || forwarded.empty()) return request.peer;
    // The proxy appends the address it saw to the last line; anything before it, on
    // that line or on lines of its own, the client wrote.
    const std::string &line = forwarded.back();
    const auto comma = line.rfind(',');
    const std::string last = comma == std::string::npos ? line : line.substr(comma + 1);
    const auto first = last.find_first_not_of(" \t");
    if (first == std::string::npos) return request.peer;
    return last.substr(first, last.find_last_not_of(" \t") - first + 1);
}

} // namespace mirelo::ranking
