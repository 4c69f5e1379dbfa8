#pragma once
#include <cmath>
#include <cstdint>
#include <span>

namespace mirelo::store {

// The scrambling rule of the best-time file: bit position p is inverted
// exactly when sin(p * p) > 0 in double precision.
inline bool SineMaskBit(std::int32_t p) {
    const double x = static_cast<double>(p);
    // The square is exact for every position below 2^26.
    return std::sin(x * x) > 0.0;
}

// Scrambles a whole file image in place, or unscrambles it (the same step):
// every bit from position 32 on, so everything but the signature. The mask is
// applied a byte at a time from a table made at build time, which covers the
// longest image the program reads: the image holds at most
// besttime::kMostBytesRead bytes (a longer one throws std::length_error).
void ScrambleImage(std::span<std::uint8_t> image);

} // namespace mirelo::store
