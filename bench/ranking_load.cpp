// Load of the ranking service: N keep-alive connections, each in a thread of its own,
// send requests back to back for a while; prints requests per second and latency
// percentiles. bench/ranking_capacity.sh runs it against the service on one core.
//
// usage: ranking_load PORT CONNECTIONS SECONDS report|register [RATE]
//   report:   GET of a valid report page (a new form token each time)
//   register: GET of a report page, then the POST of its form; the POST is measured
//   RATE:     requests per second over all connections, on a fixed schedule; latency
//             then counts from the scheduled time, so a stall shows in full. Without
//             it every connection sends as fast as the answers come.
#include "report/ReportEntry.h"
#include "report/kovEncoder.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReportPath(int entry, std::int32_t score) {
    const auto index = static_cast<std::int16_t>(entry);
    const std::string url =
        mirelo::report::kovEncoder::ReportUrl(mirelo::report::ReportId(index), score, mirelo::report::ReportKey(index));
    return url.substr(url.find("/kovadir/"));
}

std::string TokenOf(const std::string &page) {
    static const std::regex kToken("name=\"token\" value=\"([^\"]+)\"");
    std::smatch match;
    return std::regex_search(page, match, kToken) ? match[1].str() : std::string();
}

double Percentile(std::vector<double> &values, double share) {
    if (values.empty()) return 0;
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 5 && argc != 6) {
        std::cerr << "usage: ranking_load PORT CONNECTIONS SECONDS report|register [RATE]\n";
        return 2;
    }
    const int port = std::stoi(argv[1]);
    const int connections = std::stoi(argv[2]);
    const auto duration = std::chrono::seconds(std::stoi(argv[3]));
    const bool registering = std::string(argv[4]) == "register";
    const double rate = argc == 6 ? std::stod(argv[5]) : 0;
    // Each connection's interval between scheduled requests, when paced.
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(rate > 0 ? connections / rate : 0));

    std::atomic<bool> go{false};
    std::mutex mutex;
    std::vector<double> latencies; // milliseconds of the measured requests
    long failures = 0;
    // A name holds one place per board: each run registers names of its own.
    const std::string run = "負荷" + std::to_string(std::random_device()() % 100000) + "-";
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(300);
    const Clock::time_point end = start + duration;

    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(10, 0);
            std::vector<double> mine;
            long failed = 0;
            while (!go)
                std::this_thread::yield();
            std::this_thread::sleep_until(start);
            for (int i = 0; Clock::now() < end; ++i) {
                const std::string path = ReportPath((c + i) % mirelo::levels::kEntryCount,
                                                    20000 + (c * 7919 + (i % 1000) * 104729) % 5000000);
                Clock::time_point sent = Clock::now();
                if (rate > 0) {
                    // Spread the connections over one interval, then keep to the schedule.
                    sent = start + interval * c / connections + interval * i;
                    if (sent >= end) break;
                    std::this_thread::sleep_until(sent);
                }
                auto page = client.Get(path);
                if (!page || page->status != 200) {
                    ++failed;
                    continue;
                }
                if (registering) {
                    const httplib::Params form{{"mode", "regist"},
                                               {"token", TokenOf(page->body)},
                                               {"name", run + std::to_string(c) + "-" + std::to_string(i)}};
                    if (rate <= 0) sent = Clock::now();
                    auto answer = client.Post("/kovadir/ranking.php", form);
                    if (!answer || answer->status != 303) {
                        ++failed;
                        continue;
                    }
                }
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
            const std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
            failures += failed;
        });
    }
    go = true;
    for (auto &thread : threads)
        thread.join();

    const double seconds = std::chrono::duration<double>(duration).count();
    const std::size_t count = latencies.size();
    std::printf("%s%s: %zu in %.0f s = %.0f/s with %d connections; latency ms p50 %.2f p90 %.2f p99 %.2f max %.2f; "
                "failures %ld\n",
                registering ? "registrations" : "report pages", rate > 0 ? " (paced)" : "", count, seconds,
                static_cast<double>(count) / seconds, connections, Percentile(latencies, 0.50),
                Percentile(latencies, 0.90), Percentile(latencies, 0.99), Percentile(latencies, 1.0), failures);
    return failures == 0 ? 0 : 1;
}
