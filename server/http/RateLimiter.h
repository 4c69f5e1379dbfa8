#pragma once
// Registrations per client address: at most a number in a sliding window, so one
// client cannot flood a ranking. Kept in memory; a restart forgets it.
// An IPv6 client is counted by its /64 network: one host commonly holds all of it.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace mirelo::ranking {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // Addresses counted at once: each holds a table entry of its own (under a KiB; all
    // 50,000 take about 40 MB), and one client with many IPv6 networks must not fill the
    // memory. Beyond it the table starts over: the few such clients pass anyway, as they
    // hold that many addresses.
    static constexpr std::size_t kMostAddresses = 50000;

    RateLimiter(std::size_t most, Clock::duration window, std::size_t mostAddresses = kMostAddresses)
        : most_(most), window_(window), mostAddresses_(mostAddresses) {}

    // Counts one attempt of the address (as LimitedAddress gives it) at now; false
    // when it is one too many.
    bool Allow(const std::string &address, Clock::time_point now);
    // Addresses in the table now.
    std::size_t Addresses();

private:
    void ForgetOld(Clock::time_point now);

    std::size_t most_;
    Clock::duration window_;
    std::size_t mostAddresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> attempts_;
    Clock::time_point lastSweep_{};
};

} // namespace mirelo::ranking
