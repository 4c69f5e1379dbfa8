/*
 * Routes every request of the public address. GET of the ranking path shows a report's
 * registration form or a board's ranking, POST registers a name, and the style sheet, the root
 * redirect and the health check are answered directly. Handle sets the page language, turns any
 * exception into a 500 page, gives a page to each error status left without a body, and adds the
 * safety headers. A registration passes a per-address rate limit, a signed form token, the
 * human-time floor, the name rules and the store, and each refusal is counted by reason.
 */
#include "RankingService.h"

#include "Pages.h"
#include "db/NetworkTag.h"
#include "http/ClientAddress.h"
#include "http/ServiceLog.h"
#include "ops/Metrics.h"
#include "report/ReportEntry.h"
#include "rules/NameRules.h"
#include "text/PageText.h"

#include <chrono>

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

// Answers 200 "ok", or 503 with the reason, for the operator's monitoring.
constexpr std::string_view kHealthPath = "/healthz";
// How long a refused connection keeps the health check at 503.
constexpr std::chrono::seconds kRefusalShown{10};

// The sentences of the pages for a fault of the service and for a request it has no
// answer to.
constexpr std::string_view kServerFault =
    PageTextLater("サーバーでエラーが起きました。しばらくしてからもう一度お試しください。");
constexpr std::string_view kUnanswerable = PageTextLater("この要求には答えられません。");

// Every HTML answer goes through here. Caching is off because pages hold form tokens and current
// rankings, and Vary keeps a shared cache from serving one language's page to another.
void Answer(HttpResponse &response, int status, const std::string &html) {
    response.status = status;
    response.SetHeader("Cache-Control", "no-store");
    // The page's language follows the request's Accept-Language.
    response.SetHeader("Content-Language", PageLanguageTag());
    response.SetHeader("Vary", "Accept-Language");
    response.SetContent(html, "text/html; charset=utf-8");
}

// The one value of a parameter that must be given once, or nothing.
std::optional<std::string> OnlyValue(const HttpRequest &request, const char *name) {
    // A parameter given twice counts as missing, so mode=view&mode=regist is neither mode.
    if (request.ParamCount(name) != 1) return std::nullopt;
    return request.Param(name);
}

// The page of a refusal or a fault that has none of its own.
void ErrorPage(HttpResponse &response, int status) {
    // 413, 414 and 431 are the too-large statuses. 501 does not get the server-fault wording; it
    // gets the unanswerable sentence, as every other status does.
    if (status == 404)
        Answer(response, status, MessagePage(PageText("ページが見つかりません"), PageText("このページはありません。")));
    else if (status == 413 || status == 414 || status == 431)
        Answer(response, status, MessagePage(PageText("送信できません"), PageText("送られたデータが大きすぎます。")));
    else if (status >= 500 && status != 501)
        Answer(response, status, MessagePage(PageText("エラー"), PageText(kServerFault)));
    else
        Answer(response, status, MessagePage(PageText("エラー"), PageText(kUnanswerable)));
}

void NotVerified(HttpResponse &response) {
    Answer(response, 400,
           MessagePage(PageText("タイム報告"),
                       PageText("報告を確認できませんでした。ゲームのタイム報告からもう一度お試しください。")));
}

std::int64_t UnixSeconds(Clock::time_point time) {
    // Whole seconds of the time point since Clock's epoch, truncated toward zero.
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// The route of a request, as the counters name it.
std::string_view RouteOf(const HttpRequest &request) {
    // Returns only a fixed set of labels, so the metrics map stays small: an unknown path or mode
    // is "other", never the path itself.
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (request.path == kRankingPath && request.method == "POST") return "register";
    if (request.path == kRankingPath && get) {
        // Reads mode only when it is given once, as Get does, so a request counted as "report" is
        // one that Get sends to Report.
        const std::string mode = request.ParamCount("mode") == 1 ? request.Param("mode") : std::string();
        return mode == "regist" ? "report" : mode == "view" ? "ranking" : "other";
    }
    if (request.path == kStylePath && get) return "style";
    if (request.path == "/" && get) return "root";
    if (request.path == kHealthPath && get) return "health";
    return "other";
}

} // namespace

RankingService::RankingService(RankingStore &store, const ServiceLimits &limits, bool https, bool accessLog)
    : store_(store), limits_(limits), limiter_(limits.registrationsPerAddress, limits.window), https_(https),
      accessLog_(accessLog) {}

void RankingService::Handle(const HttpRequest &request, HttpResponse &response) {
    // The language scope lasts for the whole of Handle, so every PageText inside it, the error
    // pages included, uses the request's language.
    const PageLanguageScope language(ChoosePageLanguage(request.HeaderValues("Accept-Language")));
    try {
        const bool get = request.method == "GET" || request.method == "HEAD";
        if (request.path == kRankingPath && get) {
            Get(request, response);
        } else if (request.path == kRankingPath && request.method == "POST") {
            Post(request, response);
        } else if (request.path == kStylePath && get) {
            // The style sheet may be cached for a day (86400 s), unlike the pages.
            response.SetHeader("Cache-Control", "max-age=86400");
            response.SetContent(kStyleSheet, "text/css; charset=utf-8");
        } else if (request.path == "/" && get) {
            // The root redirects with 303 to the overall ranking.
            response.status = 303;
            response.SetHeader("Location", RankingUrl(report::kTotalEntry));
        } else if (request.path == kHealthPath && get) {
            Health(response);
        } else {
            // A 404 with no body; the check below gives it its page.
            response.status = 404;
        }
        // Only a status of 400 or more with an empty body gets the generic page, so the pages that
        // Get and Post set themselves are kept.
        if (response.status >= 400 && response.body.empty()) ErrorPage(response, response.status);
    } catch (const std::exception &error) {
        WriteFault(request.id, error.what());
        // Anything written before the throw is discarded by starting a fresh response, so a
        // half-built page never goes out.
        response = HttpResponse{};
        ErrorPage(response, 500);
    } catch (...) {
        WriteFault(request.id, "unknown fault");
        response = HttpResponse{};
        ErrorPage(response, 500);
    }
    // The headers are added after the catch, so a 500 page carries them too.
    AddDefaultHeaders(response);
}

void RankingService::Refuse(int status, HttpResponse &response) {
    // Refusals the server makes without calling Handle get the same error page and headers.
    ErrorPage(response, status);
    AddDefaultHeaders(response);
}

void RankingService::Completed(const HttpRequest &request, const HttpOutcome &outcome) {
    const std::string_view route = RouteOf(request);
    metrics::CountRequest(route, outcome.status, outcome.duration);
    if (!accessLog_) return;
    const std::string client = LimitedAddress(ClientAddress(request));
    WriteAccessLine({outcome.began, client, request.method, outcome.target, outcome.status, outcome.bytes,
                     std::chrono::duration_cast<std::chrono::microseconds>(outcome.duration), request.id});
}

void RankingService::ConnectionsChanged(int change) { metrics::CountConnections(change); }

void RankingService::ConnectionRefused() {
    // The time of the refusal is stored as steady_clock ticks in an atomic; 0 means no refusal
    // yet, which Health checks before comparing.
    lastRefusal_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

// From what the service knows already, without a request to the database: a health
// check costs no more than the style sheet.
void RankingService::Health(HttpResponse &response) const {
    // Time since the last refusal; it has no meaning while lastRefusal_ is 0, hence the check
    // below.
    const auto sinceRefusal = std::chrono::steady_clock::now().time_since_epoch() -
                              std::chrono::steady_clock::duration(lastRefusal_.load(std::memory_order_relaxed));
    std::string reason;
    // A failed last commit takes precedence over refusals. A refusal shows for kRefusalShown, 10
    // seconds, after it happened: one at t=100 s gives 503 until t=110 s.
    if (store_.LastCommitFailed())
        reason = "the last commit failed (a full or read-only disk?)";
    else if (lastRefusal_.load(std::memory_order_relaxed) != 0 && sinceRefusal < kRefusalShown)
        reason = "refusing connections: every open file is in use";
    response.status = reason.empty() ? 200 : 503;
    response.SetHeader("Cache-Control", "no-store");
    response.SetContent(reason.empty() ? "ok\n" : reason + "\n", "text/plain; charset=utf-8");
}

void RankingService::AddDefaultHeaders(HttpResponse &response) const {
    // Appended rather than set, so a header of the same name set earlier stays alongside these.
    response.headers.insert(response.headers.end(), kSafetyHeaders.begin(), kSafetyHeaders.end());
    // HSTS only when this service itself serves HTTPS, for a year (31536000 s).
    if (https_) response.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
}

void RankingService::Get(const HttpRequest &request, HttpResponse &response) {
    const std::optional<std::string> mode = OnlyValue(request, "mode");
    if (mode == "regist") return Report(request, response);
    if (mode == "view") return View(request, response);
    // A missing mode, or any other value, is answered with a 400.
    Answer(response, 400, MessagePage(PageText("エラー"), PageText(kUnanswerable)));
}

void RankingService::Report(const HttpRequest &request, HttpResponse &response) {
    const auto id = OnlyValue(request, "id");
    const auto score = OnlyValue(request, "score");
    const auto pass = OnlyValue(request, "pass");
    // All three parameters must each be present exactly once before the report is verified.
    const std::optional<VerifiedReport> report = id && score && pass ? VerifyReport(*id, *score, *pass) : std::nullopt;
    // Refused for its token: not the game's report.
    if (!report) return NotVerified(response);
    // Refused as faster than a person plays.
    if (!IsHumanTime(*report)) {
        metrics::CountRefusal(metrics::Refusal::Floor);
        return Answer(response, 400, TooFastPage(*report));
    }

    // The claim carries the board, the score, an expiry kFormLifetime from now and a fresh nonce;
    // signed with the store's secret, it becomes the hidden token that Post checks.
    const FormClaim claim{report->board, report->score, UnixSeconds(Clock::now() + kFormLifetime), NewNonce()};
    Answer(
        response, 200,
        ReportPage(*report, store_.RankOf(report->board, report->score), IssueFormToken(store_.FormSecret(), claim)));
}

void RankingService::View(const HttpRequest &request, HttpResponse &response) {
    const auto id = OnlyValue(request, "id");
    const std::optional<Board> board = id ? BoardOfId(*id) : std::nullopt;
    if (!board) {
        Answer(response, 404,
               MessagePage(PageText("ランキングが見つかりません"), PageText("このランキングはありません。")));
        return;
    }
    std::optional<RankedEntry> marked;
    // The new marker is taken only as 1 to 18 decimal digits, so stoll cannot throw or overflow:
    // 18 nines is below the int64 maximum of about 9.22e18.
    if (const auto marker = OnlyValue(request, "new"); marker && !marker->empty() && marker->size() <= 18 &&
                                                       marker->find_first_not_of("0123456789") == std::string::npos)
        marked = store_.Entry(*board, std::stoll(*marker));
    // Shows the first kRankingLength (100) entries of the board.
    Answer(response, 200, RankingPage(*board, store_.Top(*board, kRankingLength), marked));
}

void RankingService::Post(const HttpRequest &request, HttpResponse &response) {
    // The rate limit comes first, before the token or the name is read, so a refused request costs
    // no work in the store.
    if (!limiter_.Allow(ClientAddress(request), RateLimiter::Clock::now())) {
        metrics::CountRefusal(metrics::Refusal::Limit);
        Answer(response, 429,
               MessagePage(PageText("登録できません"),
                           PageText("登録が多すぎます。しばらくしてからもう一度お試しください。")));
        return;
    }
    const auto mode = OnlyValue(request, "mode");
    const auto token = OnlyValue(request, "token");
    const auto name = OnlyValue(request, "name");
    // CheckFormToken runs only for mode=regist with exactly one token and one name, and gives back
    // the signed claim or nothing.
    const std::optional<FormClaim> claim =
        mode == "regist" && token && name ? CheckFormToken(store_.FormSecret(), *token, Clock::now()) : std::nullopt;
    // Refused for its token: none of ours, run out, or claiming what no report can.
    if (!claim || !IsReportable(claim->board, claim->score)) {
        metrics::CountRefusal(metrics::Refusal::Token);
        Answer(response, 400,
               MessagePage(PageText("登録できません"), PageText("登録の期限が切れたか、フォームが正しくありません。"
                                                                "ゲームからもう一度タイム報告をしてください。")));
        return;
    }
    const VerifiedReport report{claim->board, claim->score};
    // Refused as faster than a person plays (a form of an older service).
    if (!IsHumanTime(report)) {
        metrics::CountRefusal(metrics::Refusal::Floor);
        return Answer(response, 400, TooFastPage(report));
    }
    const auto checked = CheckName(*name);
    // Refused for its name: the same form again, with what was typed (when it is
    // text) and what to change.
    const auto refuseName = [&](NameFault fault) {
        metrics::CountRefusal(metrics::Refusal::Name);
        // A name that is not text is not shown again; any other refused name is refilled in the
        // form.
        const std::string typed = fault == NameFault::NotText ? std::string() : *name;
        Answer(response, 400,
               ReportPage(report, store_.RankOf(report.board, report.score), *token, typed, NameFaultSentence(fault)));
    };
    if (const NameFault *fault = std::get_if<NameFault>(&checked)) return refuseName(*fault);
    const std::string &accepted = std::get<std::string>(checked);
    // The store is given the accepted name, the time now and a network tag derived from the client
    // address with the form secret.
    const Registration registration = store_.Register(*claim, accepted, UnixSeconds(Clock::now()),
                                                      NetworkTagOf(store_.FormSecret(), ClientAddress(request)));
    // A name too like another's is refused, counted and shown in the same way as CheckName's
    // refusals.
    if (registration.outcome == Registration::Outcome::LooksLikeAnother) return refuseName(NameFault::LooksLikeAnother);
    // A token already spent is counted as a token refusal and answered with 409.
    if (registration.outcome == Registration::Outcome::FormUsed) {
        metrics::CountRefusal(metrics::Refusal::Token);
        Answer(response, 409,
               MessagePage(PageText("登録済み"), PageText("この記録はもう登録されています。"), report.board));
        return;
    }
    // NameHoldsBetter is answered with 200 and is not counted as a refusal.
    if (registration.outcome == Registration::Outcome::NameHoldsBetter)
        return Answer(response, 200, NameHoldsBetterPage(report.board, accepted));
    // Refused by moderation: the name's row on this board is hidden.
    if (registration.outcome == Registration::Outcome::NameHidden) {
        metrics::CountRefusal(metrics::Refusal::Name);
        return Answer(response, 403, NameHiddenPage(report.board));
    }
    // Only a stored registration is counted. It is then redirected with 303 to the board's
    // ranking, marking the new entry by its id, which View highlights.
    metrics::CountRegistration(report.board);
    response.status = 303;
    response.SetHeader("Location", RankingUrl(report.board, registration.id));
}

std::string RankingService::ClientAddress(const HttpRequest &request) const {
    // Every use here goes through this one call, so the rate limit, the network tag and the log
    // all read the address with the same behindProxy setting.
    return ClientAddressOf(request, limits_.behindProxy);
}

} // namespace mirelo::ranking
