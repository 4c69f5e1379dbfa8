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
// A connection that sends nothing for this long, or takes nothing of its answer, is
// closed.
inline constexpr std::chrono::seconds kIdleTimeout{10};
// A request head must be whole this long after its connection opened or its previous
// answer went out, however it trickles in; a body this long after its head.
inline constexpr std::chrono::seconds kHeadDeadline{10};
inline constexpr std::chrono::seconds kBodyDeadline{10};
// Parameters of a query: the service's pages take a handful; more get 414.
inline constexpr std::size_t kMostParameters = 100;
// Requests one keep-alive connection may make; the last answer closes it.
inline constexpr unsigned kMostRequestsPerConnection = 1000;

// Where and with how many threads the transport serves unless told otherwise.
inline constexpr char kDefaultHost[] = "127.0.0.1";
inline constexpr unsigned kDefaultThreads = 4;

struct ServiceLimits {
    std::size_t registrationsPerAddress = 60; // in one window, answered 429 beyond it
    std::chrono::seconds window{3600};
    bool behindProxy = false;               // take the client's address from X-Forwarded-For
    std::size_t connectionsPerAddress = 16; // open at once from one peer address; 0: no limit
};

} // namespace mirelo::ranking
