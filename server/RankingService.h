#pragma once
// The service's answers: the report page, the registration and the ranking pages, on
// one cpp-httplib server (HTTP or HTTPS), with its safety headers and limits.
#include "RankingStore.h"
#include "RateLimiter.h"
#include "ServiceLimits.h"

#include <httplib.h>

#include <cstddef>

namespace mirelo::ranking {

// Request size limits: the request line and headers are limited by cpp-httplib
// itself (8 KiB each); a body holds a token and a name, so a few KiB are plenty.
inline constexpr std::size_t kMostBodyBytes = 4096;

class RankingService {
public:
    RankingService(RankingStore &store, const ServiceLimits &limits);

    // Sets the routes, headers, limits and error pages on the server; over HTTPS it
    // also asks browsers to come back by HTTPS only.
    void Mount(httplib::Server &server, bool https);

private:
    void Get(const httplib::Request &request, httplib::Response &response);
    void Post(const httplib::Request &request, httplib::Response &response);
    void Report(const httplib::Request &request, httplib::Response &response);
    void View(const httplib::Request &request, httplib::Response &response);
    std::string ClientAddress(const httplib::Request &request) const;

    RankingStore &store_;
    ServiceLimits limits_;
    RateLimiter limiter_;
};

} // namespace mirelo::ranking
