#pragma once
// The one-time token of a name form. It carries what was verified (the board and the
// score), when it runs out and a random nonce, signed with the service's secret, so
// the service keeps nothing for a page it shows; the nonce is stored with the entry
// it registers, which makes a second use fail.
#include "ReportCheck.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelo::ranking {

using Secret = std::array<std::uint8_t, 32>;
using Nonce = std::array<std::uint8_t, 16>;
using Clock = std::chrono::system_clock;

// How long a player has to type a name.
inline constexpr std::chrono::minutes kFormLifetime{60};

struct FormClaim {
    Board board = 0;
    std::int32_t score = 0;
    std::int64_t expires = 0; // Unix time, seconds
    Nonce nonce{};
};

// Random bytes from OpenSSL's generator; throws when it cannot give any.
Secret NewSecret();
Nonce NewNonce();

// HMAC-SHA-256 of the bytes with the secret as its key.
inline constexpr std::size_t kMacBytes = 32;
std::array<std::uint8_t, kMacBytes> HmacSha256(const Secret &secret, const std::vector<std::uint8_t> &bytes);

// URL-safe text (base64url of the claim and its HMAC-SHA256).
std::string IssueFormToken(const Secret &secret, const FormClaim &claim);

// The claim of a token that this secret signed and that has not run out at now.
std::optional<FormClaim> CheckFormToken(const Secret &secret, std::string_view token, Clock::time_point now);

} // namespace mirelo::ranking
