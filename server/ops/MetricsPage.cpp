/*
 * Serves the counters only to GET or HEAD /metrics, with caching off. Any other path or method
 * gets a short plain-text 404, and a refusal from the server gets the same text with its own
 * status.
 */
#include "MetricsPage.h"

#include "Metrics.h"

namespace mirelo::ranking {

void MetricsPage::Handle(const HttpRequest &request, HttpResponse &response) {
    if (request.path == "/metrics" && (request.method == "GET" || request.method == "HEAD")) {
        response.SetHeader("Cache-Control", "no-store");
        response.SetContent(metrics::PrometheusText(), "text/plain; version=0.0.4; charset=utf-8");
    } else {
        Refuse(404, response);
    }
}

void MetricsPage::Refuse(int status, HttpResponse &response) {
    response.status = status;
    response.SetContent("Only GET /metrics is here.\n", "text/plain; charset=utf-8");
}

} // namespace mirelo::ranking
