#pragma once
// How the service limits its clients, on its own for the command line.
#include <chrono>
#include <cstddef>

namespace mirelo::ranking {

// The request line and every header together; a longer head is refused (431) or its
// connection closed, so a client cannot make a connection hold more memory.
inline constexpr std::size_t kMostHeadBytes = 16 * 1024;
// A body holds a form token and a name: a few KiB are plenty (more gets 413).
inline constexpr std::size_t kMostBodyBytes = 4096;
// A connection that sends nothing for this long is closed.
inline constexpr std::chrono::seconds kIdleTimeout{10};

struct ServiceLimits {
    std::size_t registrationsPerAddress = 60; // in one window, answered 429 beyond it
    std::chrono::seconds window{3600};
    bool behindProxy = false;               // take the client's address from X-Forwarded-For
    std::size_t connectionsPerAddress = 16; // open at once from one peer address; 0: no limit
};

} // namespace mirelo::ranking
