#pragma once
#include "clsScoreLoader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Where things sit in the best-time file. Bit position p is bit p mod 8 of
// byte p / 8 of the whole file.
namespace mirelo::besttime {

inline constexpr std::array<std::uint8_t, 4> Signature{'M', 'r', 'l', 'o'};

// Everything from this position to the end of the file is scrambled.
inline constexpr std::int32_t FirstScrambledBit = 32;
// Setting(0) to Setting(3), one bit each.
inline constexpr std::int32_t FlagsBit = 32;
// Four copies of the five times, 27 bits each, least significant bit first.
inline constexpr std::int32_t CopiesBit = 36;
inline constexpr int CopyCount = 4;
inline constexpr int TimeBits = 27;
inline constexpr std::int32_t TimeMask = (1 << TimeBits) - 1;
inline constexpr std::int32_t CopyBits = TimeBits * clsScoreLoader::LevelCount;

constexpr std::int32_t TimeBitPosition(int copy, int level, int bit) {
    return CopiesBit + CopyBits * copy + TimeBits * level + bit;
}

// The five names follow the bit area: a length byte, then UTF-16LE text.
inline constexpr std::size_t NamesOffset = 72;
inline constexpr std::size_t MaxNameUnits = 127;
inline constexpr std::size_t SmallestFileBytes = NamesOffset + clsScoreLoader::LevelCount;
// The furthest byte that five length bytes can reach; nothing after it is ever read.
inline constexpr std::size_t MostBytesRead = NamesOffset + clsScoreLoader::LevelCount * (1 + 255);
// The longest file the program writes: five names of 127 code units.
inline constexpr std::size_t MostBytesWritten = NamesOffset + clsScoreLoader::LevelCount * (1 + 2 * MaxNameUnits);
// A save keeps what an older, longer file held after the new image, but only up
// to this length: bit positions 0 to 32767, the most any reader of the format
// looks at. A huge file (a damaged disk) is not copied whole on every save.
inline constexpr std::uintmax_t KeptFileBytes = 4096;

inline constexpr std::u16string_view DefaultName = u"名前なし";

} // namespace mirelo::besttime
