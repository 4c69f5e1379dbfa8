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

    RateLimiter(std::size_t most, Clock::duration window) : most_(most), window_(window) {}

    // Counts one attempt of the address (as LimitedAddress gives it) at now; false
    // when it is one too many.
    bool Allow(const std::string &address, Clock::time_point now);

private:
    void ForgetOld(Clock::time_point now);

    std::size_t most_;
    Clock::duration window_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> attempts_;
    Clock::time_point lastSweep_{};
};

} // namespace mirelo::ranking
