#pragma once
// The service's answers: the report page, the registration and the ranking pages,
// with their safety headers and error pages, whatever carries the requests.
#include "db/RankingStore.h"
#include "http/HttpServer.h"
#include "http/RateLimiter.h"
#include "http/ServiceLimits.h"

#include <atomic>
#include <chrono>

namespace mirelo::ranking {

class RankingService : public HttpHandler {
public:
    // Over HTTPS the answers also ask browsers to come back by HTTPS only. With
    // `accessLog` every request writes a line on standard output.
    RankingService(RankingStore &store, const ServiceLimits &limits, bool https, bool accessLog = false);

    // Routes a request to its page; an unknown one gets a page of its own.
    void Handle(const HttpRequest &request, HttpResponse &response) override;
    void Refuse(int status, HttpResponse &response) override;
    // The access line and the counters of a request.
    void Completed(const HttpRequest &request, const HttpOutcome &outcome) override;
    void ConnectionsChanged(int change) override;
    void ConnectionRefused() override;

private:
    void Get(const HttpRequest &request, HttpResponse &response);
    void Post(const HttpRequest &request, HttpResponse &response);
    void Report(const HttpRequest &request, HttpResponse &response);
    void View(const HttpRequest &request, HttpResponse &response);
    std::string ClientAddress(const HttpRequest &request) const;
    void AddDefaultHeaders(HttpResponse &response) const;
    void Health(HttpResponse &response) const;

    RankingStore &store_;
    ServiceLimits limits_;
    RateLimiter limiter_;
    bool https_;
    bool accessLog_;
    std::atomic<std::chrono::steady_clock::rep> lastRefusal_{0}; // 0: none yet
};

} // namespace mirelo::ranking
