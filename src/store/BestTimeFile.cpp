// LoadFile and SaveFile of the best-time table: the signature, the scrambled
// bit area with the flags and four copies of every time, and the five names.
#include "store/clsScoreLoader.h"

#include "store/AtomicFile.h"
#include "store/BestTimeLayout.h"
#include "store/FileBytes.h"
#include "store/ScrambleMask.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <system_error>

namespace mirelo::store {

using namespace besttime;

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text a name is written as. The length byte holds at most 127 code units,
// so a longer name is cut, never between the two halves of a surrogate pair.
// A length byte of 0 cannot be read back, so an empty name is written as the
// default name.
std::u16string NameForFile(const std::u16string &name) {
    if (name.empty()) return std::u16string(kDefaultName);
    if (name.size() <= kMaxNameUnits) return name;
    std::size_t keep = kMaxNameUnits;
    if (IsHighSurrogate(name[keep - 1]) && IsLowSurrogate(name[keep])) --keep;
    return name.substr(0, keep);
}

// The vote of the four copies of one time: a value held by three or four
// copies wins, so does the only value held by exactly two; two pairs or four
// different values decide nothing.
std::int32_t VoteOfCopies(const std::array<std::int32_t, kCopyCount> &copies) {
    int copiesInAPair = 0;
    std::int32_t pairValue = NO_TIME;
    for (const std::int32_t value : copies) {
        const auto holders = std::count(copies.begin(), copies.end(), value);
        if (holders >= 3) return value;
        if (holders == 2) {
            ++copiesInAPair;
            pairValue = value;
        }
    }
    return copiesInAPair == 2 ? pairValue : NO_TIME;
}

// A time's 27 bits start at bit `position` of the image and span at most five
// bytes; they are read and written as one little-endian word of eight bytes.
// The last time's word ends at byte 75, inside the smallest image written and
// inside the buffer a file is read into.
constexpr std::size_t kLastWordEnd = TimeBitPosition(kCopyCount - 1, clsScoreLoader::kLevelCount - 1) / 8 + 8;
static_assert(kLastWordEnd <= kSmallestFileBytes && kLastWordEnd <= kMostBytesRead);

std::uint64_t WordAt(std::span<const std::uint8_t> image, std::int32_t position) {
    std::uint64_t word = 0;
    std::memcpy(&word, &image[static_cast<std::size_t>(position / 8)], sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

std::int32_t TimeAt(std::span<const std::uint8_t> image, std::int32_t position) {
    return static_cast<std::int32_t>((WordAt(image, position) >> (position % 8)) & kTimeMask);
}

// A time keeps its lowest 27 bits only.
void PutTime(std::span<std::uint8_t> image, std::int32_t position, std::int32_t time) {
    std::uint64_t word = WordAt(image, position);
    word |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(time) & kTimeMask) << (position % 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(&image[static_cast<std::size_t>(position / 8)], &word, sizeof word);
}

} // namespace

void clsScoreLoader::SaveFile() const {
    if (fileName_.empty()) throw ScoreFileError("no file name to save the best times to", fileName_);

    std::array<std::u16string, kLevelCount> names;
    std::size_t length = kSmallestFileBytes;
    for (int i = 0; i < kLevelCount; ++i) {
        names[i] = NameForFile(topNames_[i]);
        length += 2 * names[i].size();
    }

    std::array<std::uint8_t, kMostBytesWritten> buffer{};
    const std::span<std::uint8_t> image(buffer.data(), length);
    std::copy(kSignature.begin(), kSignature.end(), image.begin());
    for (int i = 0; i < kSettingCount; ++i)
        if (settings_[i] != 0) image[kFlagsBit / 8] |= static_cast<std::uint8_t>(1u << (kFlagsBit % 8 + i));
    for (int copy = 0; copy < kCopyCount; ++copy)
        for (int level = 0; level < kLevelCount; ++level)
            PutTime(image, TimeBitPosition(copy, level), highScores_[level]);
    std::size_t a = kNamesOffset;
    for (const std::u16string &name : names) {
        image[a++] = static_cast<std::uint8_t>(2 * name.size());
        for (const char16_t unit : name) {
            image[a++] = static_cast<std::uint8_t>(unit & 0xFF);
            image[a++] = static_cast<std::uint8_t>(unit >> 8);
        }
    }
    ScrambleImage(image);

    try {
        OverwriteFileAtomically(fileName_, image, kKeptFileBytes);
    } catch (const std::system_error &error) {
        throw ScoreFileError(std::string("cannot save the best times (") + error.what() + ")", fileName_, error.code());
    }
}

void clsScoreLoader::LoadFile() {
    highScores_.fill(NO_TIME);
    topNames_.fill(std::u16string(kDefaultName));

    // Nothing after the furthest byte the names can reach is used, so a huge
    // file is never read whole.
    std::array<std::uint8_t, kMostBytesRead> buffer{};
    std::size_t length = 0;
    try {
        length = ReadFileHead(fileName_, buffer);
    } catch (const std::system_error &) {
        return; // missing, not a regular file, or unreadable: the same as no file
    }
    // A file without the signature or without the whole bit area is foreign.
    if (length < kNamesOffset || !std::equal(kSignature.begin(), kSignature.end(), buffer.begin())) return;
    const std::span<std::uint8_t> image(buffer.data(), length);
    ScrambleImage(image);

    for (int i = 0; i < kSettingCount; ++i)
        settings_[i] = (image[kFlagsBit / 8] >> (kFlagsBit % 8 + i)) & 1 ? -1 : 0;
    // The times are read from the whole buffer: a file may end right after the
    // bit area, before the last time's word does (the bytes after it are 0).
    for (int level = 0; level < kLevelCount; ++level) {
        std::array<std::int32_t, kCopyCount> copies{};
        for (int copy = 0; copy < kCopyCount; ++copy)
            copies[copy] = TimeAt(buffer, TimeBitPosition(copy, level));
        highScores_[level] = VoteOfCopies(copies);
    }

    // A name that runs past the end of the file keeps the default name, and so
    // do the names after it. An odd length byte gives the whole code units it
    // covers (the odd byte is dropped); one covering no unit keeps the default.
    std::size_t a = kNamesOffset;
    for (std::u16string &name : topNames_) {
        if (a >= length) break;
        const std::size_t n = image[a];
        if (a + 1 + n > length) break;
        if (n / 2 > 0) {
            name.resize(n / 2);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(name.data(), &image[a + 1], 2 * (n / 2));
            } else {
                for (std::size_t u = 0; u < n / 2; ++u)
                    name[u] = static_cast<char16_t>(image[a + 1 + 2 * u] | image[a + 2 + 2 * u] << 8);
            }
        }
        a += 1 + n;
    }
}

} // namespace mirelo::store
