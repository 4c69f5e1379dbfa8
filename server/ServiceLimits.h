#pragma once
// How the service limits registrations, on its own for the command line.
#include <chrono>
#include <cstddef>

namespace mirelo::ranking {

struct ServiceLimits {
    std::size_t registrationsPerAddress = 60; // in one window, answered 429 beyond it
    std::chrono::seconds window{3600};
    bool behindProxy = false; // take the client's address from X-Forwarded-For
};

} // namespace mirelo::ranking
