#pragma once
#include <cstdint>

namespace mirelo {

// The scrambling rule of the best-time file: bit position p is inverted
// exactly when sin(p * p) > 0 in double precision.
bool SineMaskBit(std::int32_t p);

// The same rule, looked up in a table built on first use for every position
// that a best-time file read or written by this program can hold; positions
// beyond it fall back to the sine.
bool TableMaskBit(std::int32_t p);

} // namespace mirelo
