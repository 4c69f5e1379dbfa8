#include "store/ScrambleMask.h"

#include "store/BestTimeLayout.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace mirelo::store {

namespace {

// kScrambleBytes: byte i holds the mask bits of positions 8i to 8i + 7.
#include "store/ScrambleTable.inc"

static_assert(kScrambleBytes.size() == besttime::kMostBytesRead);

} // namespace

bool TableMaskBit(std::int32_t p) {
    if (p >= 0 && static_cast<std::size_t>(p) < 8 * kScrambleBytes.size())
        return ((kScrambleBytes[static_cast<std::size_t>(p) / 8] >> (p % 8)) & 1) != 0;
    return SineMaskBit(p);
}

void ScrambleImage(std::span<std::uint8_t> image) {
    const std::size_t inTable = std::min(image.size(), kScrambleBytes.size());
    std::size_t i = besttime::kFirstScrambledBit / 8;
    // Eight bytes per step: each byte takes its own mask byte whatever the
    // machine's byte order.
    for (; i + 8 <= inTable; i += 8) {
        std::uint64_t bytes = 0, mask = 0;
        std::memcpy(&bytes, &image[i], 8);
        std::memcpy(&mask, &kScrambleBytes[i], 8);
        bytes ^= mask;
        std::memcpy(&image[i], &bytes, 8);
    }
    for (; i < inTable; ++i)
        image[i] ^= kScrambleBytes[i];
    // No file the program reads or writes gets here.
    for (std::size_t i = inTable; i < image.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (SineMaskBit(static_cast<std::int32_t>(8 * i + bit))) image[i] ^= static_cast<std::uint8_t>(1u << bit);
}

} // namespace mirelo::store
