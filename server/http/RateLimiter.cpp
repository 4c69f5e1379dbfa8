#include "RateLimiter.h"

#include "ClientAddress.h"

namespace mirelo::ranking {

bool RateLimiter::Allow(const std::string &address, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    ForgetOld(now);
    std::string counted = LimitedAddress(address);
    if (attempts_.size() >= mostAddresses_ && !attempts_.contains(counted)) attempts_.clear();
    auto &times = attempts_[std::move(counted)];
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
    if (times.size() >= most_) return false;
    times.push_back(now);
    return true;
}

std::size_t RateLimiter::Addresses() {
    const std::lock_guard lock(mutex_);
    return attempts_.size();
}

// Drops the addresses whose attempts have all left the window, once a window, so the
// table does not grow with every address ever seen.
void RateLimiter::ForgetOld(Clock::time_point now) {
    if (now - lastSweep_ < window_) return;
    lastSweep_ = now;
    std::erase_if(attempts_,
                  [&](const auto &entry) { return entry.second.empty() || now - entry.second.back() >= window_; });
}

} // namespace mirelo::ranking
