#include "store/ScrambleMask.h"

#include "store/BestTimeLayout.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace mirelo::store {

namespace {

// kScrambleBytes: byte i holds the mask bits of positions 8i to 8i + 7.
#include "store/ScrambleTable.inc"

static_assert(kScrambleBytes.size() == besttime::kMostBytesRead);

} // namespace

void ScrambleImage(std::span<std::uint8_t> image) {
    // Past the table would read beyond it: refused, also where asserts are compiled out.
    if (image.size() > kScrambleBytes.size()) throw std::length_error("image longer than the scramble table");
    std::size_t i = besttime::kFirstScrambledBit / 8;
    // Eight bytes per step: each byte takes its own mask byte whatever the
    // machine's byte order.
    for (; i + 8 <= image.size(); i += 8) {
        std::uint64_t bytes = 0, mask = 0;
        std::memcpy(&bytes, &image[i], 8);
        std::memcpy(&mask, &kScrambleBytes[i], 8);
        bytes ^= mask;
        std::memcpy(&image[i], &bytes, 8);
    }
    for (; i < image.size(); ++i)
        image[i] ^= kScrambleBytes[i];
}

} // namespace mirelo::store
