#pragma once
// The network a registration came from, kept beside its entry for a while so that an
// operator can undo a flood from one network at once. Only as a keyed hash: the
// database never holds a player's address, and without the secret file no one can
// tell which network a tag stands for.
#include "rules/FormToken.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirelo::ranking {

using NetworkTag = std::array<std::uint8_t, 16>;

// How long an entry keeps its tag; the service clears older ones at start and with
// each commit of registrations.
inline constexpr std::chrono::days kNetworkTagLifetime{14};

// The network that holds an address, as the tag counts it: the /24 of an IPv4 address
// (also written as an IPv4-mapped IPv6 one), the /64 of an IPv6 address, shown as
// "203.0.113.0/24" or "2001:db8:1:2::/64"; nullopt for text that is no address.
std::optional<std::string> NetworkOf(std::string_view address);

// HMAC-SHA-256 of that network with the service's secret, cut to 16 bytes.
std::optional<NetworkTag> NetworkTagOf(const Secret &secret, std::string_view address);

} // namespace mirelo::ranking
