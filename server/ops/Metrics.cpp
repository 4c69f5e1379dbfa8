/*
 * Keeps process-wide counters and two latency histograms in one lazily built Figures object, and
 * writes them as Prometheus text. The Count and Observe functions are called from the serving
 * threads and touch only atomics, except request counting, which also takes a mutex to grow its
 * map of routes and statuses. PrometheusText reads everything without pausing the counters, so the
 * figures of one scrape need not come from a single instant. Refusal reasons and boards index
 * fixed arrays directly, and the static_assert keeps the refusal labels in the enum's order.
 */
#include "Metrics.h"

#include "levels/LevelCount.h"
#include "rules/ReportCheck.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

namespace mirelo::ranking::metrics {

namespace {

// Upper bounds of the buckets, in seconds: from a page out of memory to a slow disk.
constexpr std::array<double, 12> kBounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};

// A histogram with fixed bounds whose fields are all atomics, so any thread may Observe while
// another Writes.
class Histogram {
public:
    void Observe(std::chrono::steady_clock::duration duration) {
        // One count in the first bucket that holds it (or none, past the last bound);
        // Write sums them into the format's cumulative buckets.
        const double seconds = std::chrono::duration<double>(duration).count();
        // lower_bound finds the first bound not below the value, so each bound is inclusive, as
        // the format's le requires: 0.001 s lands at index 1, 0.0011 s at index 2 (0.0025), and 3
        // s gives 12, which is past the array.
        const auto bucket = std::lower_bound(kBounds.begin(), kBounds.end(), seconds) - kBounds.begin();
        if (bucket < std::ssize(kBounds))
            buckets_[static_cast<std::size_t>(bucket)].fetch_add(1, std::memory_order_relaxed);
        // The sum is kept in whole nanoseconds so that it can be an integer atomic; Write divides
        // it back into seconds.
        nanoseconds_.fetch_add(static_cast<std::uint64_t>(std::chrono::nanoseconds(duration).count()),
                               std::memory_order_relaxed);
        count_.fetch_add(1, std::memory_order_relaxed);
    }
    void Write(std::ostream &out, const char *name, const char *help) const {
        out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << " histogram\n";
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < kBounds.size(); ++i) {
            // Each bucket's line holds its own count plus the counts of all buckets below it.
            cumulative += buckets_[i].load();
            out << name << "_bucket{le=\"" << kBounds[i] << "\"} " << cumulative << '\n';
        }
        const std::uint64_t count = count_.load();
        // +Inf is the total count, so observations longer than 2.5 s appear only here and in the
        // sum.
        out << name << "_bucket{le=\"+Inf\"} " << count << '\n'
            << name << "_sum " << static_cast<double>(nanoseconds_.load()) / 1e9 << '\n'
            << name << "_count " << count << '\n';
    }

private:
    std::array<std::atomic<std::uint64_t>, kBounds.size()> buckets_{};
    std::atomic<std::uint64_t> nanoseconds_{0};
    std::atomic<std::uint64_t> count_{0};
};

// Each reason of a refusal with its label in the metrics, in the enum's order: the
// one list of them, which also sizes their counters.
constexpr std::array kRefusalNames = {std::pair{Refusal::Token, "token"}, std::pair{Refusal::Name, "name"},
                                      std::pair{Refusal::Floor, "floor"}, std::pair{Refusal::Limit, "limit"}};
// Compile-time check that entry i carries Refusal value i, because CountRefusal and the loop in
// PrometheusText both index by the enum's value.
static_assert([] {
    for (std::size_t i = 0; i < kRefusalNames.size(); ++i)
        if (kRefusalNames[i].first != static_cast<Refusal>(i)) return false;
    return true;
}());

struct Figures {
    std::mutex requestsMutex;
    std::map<std::pair<std::string, int>, std::uint64_t> requests;               // routes and statuses are few
    // Indexed by board number, so a board outside 0 to kEntryCount-1 makes CountRegistration's
    // at() throw.
    std::array<std::atomic<std::uint64_t>, levels::kEntryCount> registrations{}; // by board
    std::array<std::atomic<std::uint64_t>, kRefusalNames.size()> refusals{};
    std::atomic<std::int64_t> connections{0};
    std::atomic<std::uint64_t> failedCommits{0};
    Histogram requestDuration;
    Histogram commitDuration;
};

// A function-local static: it is built on first use, and the language guarantees it is built once
// even when threads race to it.
Figures &TheFigures() {
    static Figures figures;
    return figures;
}

} // namespace

void CountRefusal(Refusal reason) {
    // at() rather than []: a value outside the enum's four throws std::out_of_range instead of
    // writing past the array.
    TheFigures().refusals.at(static_cast<std::size_t>(reason)).fetch_add(1, std::memory_order_relaxed);
}

void CountRegistration(int board) {
    TheFigures().registrations.at(static_cast<std::size_t>(board)).fetch_add(1, std::memory_order_relaxed);
}

// The histogram needs no lock. Only the map update is under the mutex, because operator[] may
// insert a new route and status key, starting at 0, while a scrape iterates.
void CountRequest(std::string_view route, int status, std::chrono::steady_clock::duration duration) {
    Figures &figures = TheFigures();
    figures.requestDuration.Observe(duration);
    const std::lock_guard lock(figures.requestsMutex);
    ++figures.requests[{std::string(route), status}];
}

// A signed gauge that sums +1 and -1 changes; relaxed order is enough because only the running
// total is read.
void CountConnections(int change) { TheFigures().connections.fetch_add(change, std::memory_order_relaxed); }

void ObserveCommit(std::chrono::steady_clock::duration duration) { TheFigures().commitDuration.Observe(duration); }

void CountFailedCommit() { TheFigures().failedCommits.fetch_add(1, std::memory_order_relaxed); }

std::string PrometheusText() {
    Figures &figures = TheFigures();
    std::ostringstream out;
    // Twelve significant digits, so that a large sum of durations still prints its fraction rather
    // than being rounded to six digits.
    out.precision(12);
    out << "# HELP mirelo_ranking_requests_total Requests answered, by route and status.\n"
        << "# TYPE mirelo_ranking_requests_total counter\n";
    {
        // The lock is held while the map is written out, so a request that finishes during a
        // scrape waits for these lines.
        const std::lock_guard lock(figures.requestsMutex);
        for (const auto &[key, count] : figures.requests)
            out << "mirelo_ranking_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} "
                << count << '\n';
    }
    // Every board from the start, so a rate of an unused board is 0, not missing.
    out << "# HELP mirelo_ranking_registrations_total Names registered, by board.\n"
        << "# TYPE mirelo_ranking_registrations_total counter\n";
    // Labelled as the moderation commands name the boards.
    for (std::size_t i = 0; i < figures.registrations.size(); ++i)
        out << "mirelo_ranking_registrations_total{board=\"" << BoardName(static_cast<Board>(i)) << "\"} "
            << figures.registrations[i].load() << '\n';
    out << "# HELP mirelo_ranking_refusals_total Registrations refused, by reason.\n"
        << "# TYPE mirelo_ranking_refusals_total counter\n";
    // Every reason is written, even at zero, in the order of kRefusalNames.
    for (std::size_t i = 0; i < kRefusalNames.size(); ++i)
        out << "mirelo_ranking_refusals_total{reason=\"" << kRefusalNames[i].second << "\"} "
            << figures.refusals[i].load() << '\n';
    out << "# HELP mirelo_ranking_open_connections Client connections open now.\n"
        << "# TYPE mirelo_ranking_open_connections gauge\n"
        << "mirelo_ranking_open_connections " << figures.connections.load() << '\n'
        << "# HELP mirelo_ranking_failed_commits_total Commits of registrations that failed.\n"
        << "# TYPE mirelo_ranking_failed_commits_total counter\n"
        << "mirelo_ranking_failed_commits_total " << figures.failedCommits.load() << '\n';
    figures.requestDuration.Write(out, "mirelo_ranking_request_duration_seconds",
                                  "Time from a request's first byte to its answer's last.");
    figures.commitDuration.Write(out, "mirelo_ranking_commit_duration_seconds",
                                 "Time of a database commit, its wait for the disk included.");
    return out.str();
}

} // namespace mirelo::ranking::metrics
