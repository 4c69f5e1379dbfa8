#pragma once
// The private metrics address: GET /metrics answers the counters in the Prometheus
// text format; nothing else is there.
#include "http/HttpServer.h"

namespace mirelo::ranking {

class MetricsPage : public HttpHandler {
public:
    void Handle(const HttpRequest &request, HttpResponse &response) override;
    void Refuse(int status, HttpResponse &response) override;
};

} // namespace mirelo::ranking
