#pragma once
// The service's two logs: one access line per request on standard output and faults
// on standard error, each line with its time in ISO 8601, UTC, and the id of its
// request, so a fault can be found beside the request it happened in.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace mirelo::ranking {

// "2026-12-13T09:30:00.123Z"
std::string IsoTimeUtc(std::chrono::system_clock::time_point time);

struct AccessRecord {
    std::chrono::system_clock::time_point time; // when the request began
    std::string_view client;                    // as the registration limit counts it
    std::string_view method;
    std::string_view target; // the path and query as sent
    int status = 0;
    std::size_t bytes = 0; // of the answer's body
    std::chrono::microseconds duration{};
    std::string_view requestId;
};

// "2026-12-13T09:30:00.123Z 192.0.2.7 GET /kovadir/ranking.php?mode=view&id=mrlo1 200 1234B 532us id=…"
std::string AccessLine(const AccessRecord &record);

// Visible ASCII as it is, any other byte (space, control) as %HH, at most 1 KiB.
std::string Visible(std::string_view text);
// The target as the log shows it: the query's `pass` (a report's check token) and
// `token` (a form's) left out, and Visible.
std::string LoggedTarget(std::string_view target);

// Writes one line whole (a single write), so lines of several threads never mix.
void WriteAccessLine(const AccessRecord &record);
void WriteFault(std::string_view requestId, std::string_view text); // requestId "-" when none
// What the service did on its own (a certificate reloaded): on standard error too.
void WriteNotice(std::string_view text);

} // namespace mirelo::ranking
