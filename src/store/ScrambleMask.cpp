#include "store/ScrambleMask.h"

#include "store/BestTimeLayout.h"

#include <bitset>
#include <cmath>

namespace mirelo {

namespace {

constexpr std::size_t TableBits = 8 * besttime::MostBytesRead;

} // namespace

bool SineMaskBit(std::int32_t p) {
    const double x = static_cast<double>(p);
    // The square is exact for every position below 2^26.
    return std::sin(x * x) > 0.0;
}

bool TableMaskBit(std::int32_t p) {
    static const std::bitset<TableBits> table = [] {
        std::bitset<TableBits> bits;
        for (std::size_t i = 0; i < TableBits; ++i)
            bits[i] = SineMaskBit(static_cast<std::int32_t>(i));
        return bits;
    }();
    if (p >= 0 && static_cast<std::size_t>(p) < TableBits) return table[static_cast<std::size_t>(p)];
    return SineMaskBit(p);
}

} // namespace mirelo
