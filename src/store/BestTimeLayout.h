#pragma once
#include "store/clsScoreLoader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Where things sit in the best-time file. Bit position p is bit p mod 8 of
// byte p / 8 of the whole file.
namespace mirelo::store::besttime {

inline constexpr std::array<std::uint8_t, 4> kSignature{'M', 'r', 'l', 'o'};

// Everything from this position to the end of the file is scrambled.
inline constexpr std::int32_t kFirstScrambledBit = 32;
// Setting(0) to Setting(3), one bit each.
inline constexpr std::int32_t kFlagsBit = 32;
// Four copies of the five times, 27 bits each, least significant bit first.
inline constexpr std::int32_t kCopiesBit = 36;
inline constexpr int kCopyCount = 4;
inline constexpr int kTimeBits = 27;
inline constexpr std::int32_t kTimeMask = (1 << kTimeBits) - 1;
inline constexpr std::int32_t kCopyBits = kTimeBits * clsScoreLoader::kLevelCount;

// Where a copy of a level's time starts: its least significant bit.
constexpr std::int32_t TimeBitPosition(int copy, int level) {
    return kCopiesBit + kCopyBits * copy + kTimeBits * level;
}

// The five names follow the bit area: a length byte, then UTF-16LE text.
inline constexpr std::size_t kNamesOffset = 72;
inline constexpr std::size_t kMaxNameUnits = 127;
inline constexpr std::size_t kSmallestFileBytes = kNamesOffset + clsScoreLoader::kLevelCount;
// The furthest byte that five length bytes can reach; nothing after it is ever read.
inline constexpr std::size_t kMostBytesRead = kNamesOffset + clsScoreLoader::kLevelCount * (1 + 255);
// The longest file the program writes: five names of 127 code units.
inline constexpr std::size_t kMostBytesWritten = kNamesOffset + clsScoreLoader::kLevelCount * (1 + 2 * kMaxNameUnits);
// A save keeps what an older, longer file held after the new image, but only up
// to this length: bit positions 0 to 32767, the most any reader of the format
// looks at. A huge file (a damaged disk) is not copied whole on every save.
inline constexpr std::uintmax_t kKeptFileBytes = 4096;

inline constexpr std::u16string_view kDefaultName = u"名前なし";

} // namespace mirelo::store::besttime
