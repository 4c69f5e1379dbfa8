/*
 * Limits registrations per client key in a sliding window: Allow folds the address with
 * LimitedAddress, drops that key's times older than the window, sweeps the whole table at most
 * once a window, and admits only while fewer than most_ times remain. One mutex guards the table.
 */
#include "RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace mirelo::ranking {

std::string LimitedAddress(std::string_view address) {
    const std::string text(address);
    std::array<unsigned char, 16> bytes{};
    // Text that is not IPv6, such as dotted IPv4, is its own key unchanged.
    if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return text;
    std::array<char, INET6_ADDRSTRLEN> shown{};
    constexpr std::array<unsigned char, 12> kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // IPv4-mapped addresses (::ffff:a.b.c.d) count as the plain IPv4 address, the same key as when
    // seen over IPv4.
    if (std::equal(kMappedPrefix.begin(), kMappedPrefix.end(), bytes.begin()))
        return ::inet_ntop(AF_INET, bytes.data() + 12, shown.data(), shown.size());
    // 2001:db8::1 and 2001:db8::2 both become 2001:db8::/64.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return std::string(::inet_ntop(AF_INET6, bytes.data(), shown.data(), shown.size())) + "/64";
}

bool RateLimiter::Allow(const std::string &address, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    ForgetOld(now);
    auto &times = attempts_[LimitedAddress(address)];
    while (!times.empty() && now - times.front() >= window_)
        times.pop_front();
    // A refused attempt is not recorded, so refusals do not lengthen the wait.
    if (times.size() >= most_) return false;
    times.push_back(now);
    return true;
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
