// LoadFile and SaveFile of the best-time table: the signature, the scrambled
// bit area with the flags and four copies of every time, and the five names.
#include "store/clsScoreLoader.h"

#include "store/AtomicFile.h"
#include "store/BestTimeLayout.h"
#include "store/FileBytes.h"
#include "store/ScrambleMask.h"
#include "store/clsBit.h"

#include <algorithm>
#include <system_error>

namespace mirelo {

using namespace besttime;

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text a name is written as. The length byte holds at most 127 code units,
// so a longer name is cut, never between the two halves of a surrogate pair.
// A length byte of 0 cannot be read back, so an empty name is written as the
// default name.
std::u16string NameForFile(const std::u16string &name) {
    if (name.empty()) return std::u16string(DefaultName);
    if (name.size() <= MaxNameUnits) return name;
    std::size_t keep = MaxNameUnits;
    if (IsHighSurrogate(name[keep - 1]) && IsLowSurrogate(name[keep])) --keep;
    return name.substr(0, keep);
}

// The vote of the four copies of one time: a value held by three or four
// copies wins, so does the only value held by exactly two; two pairs or four
// different values decide nothing.
std::int32_t VoteOfCopies(const std::array<std::int32_t, CopyCount> &copies) {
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

} // namespace

bool clsScoreLoader::IsMaskBit(std::int32_t p) { return TableMaskBit(p); }

void clsScoreLoader::SaveFile() const {
    if (fileName_.empty()) throw ScoreFileError("no file name to save the best times to", fileName_);

    std::array<std::u16string, LevelCount> names;
    std::size_t length = SmallestFileBytes;
    for (int i = 0; i < LevelCount; ++i) {
        names[i] = NameForFile(topNames_[i]);
        length += 2 * names[i].size();
    }

    clsBit::Bytes image(length, 0);
    std::copy(Signature.begin(), Signature.end(), image.begin());
    std::size_t a = NamesOffset;
    for (const std::u16string &name : names) {
        image[a++] = static_cast<std::uint8_t>(2 * name.size());
        for (const char16_t unit : name) {
            image[a++] = static_cast<std::uint8_t>(unit & 0xFF);
            image[a++] = static_cast<std::uint8_t>(unit >> 8);
        }
    }

    clsBit bits;
    bits.SetData(image);
    std::int32_t p = FlagsBit;
    for (const std::int16_t flag : settings_) {
        if (flag != 0) bits.SetBit(p);
        ++p;
    }
    // A time keeps its lowest 27 bits only.
    for (int copy = 0; copy < CopyCount; ++copy)
        for (const std::int32_t time : highScores_)
            for (int b = 0; b < TimeBits; ++b, ++p)
                if ((static_cast<std::uint32_t>(time) >> b) & 1u) bits.SetBit(p);
    for (p = FirstScrambledBit; p < bits.GetSize(); ++p)
        if (IsMaskBit(p)) bits.ReverseBit(p);
    bits.GetData(image);

    try {
        OverwriteFileAtomically(fileName_, image);
    } catch (const std::system_error &error) {
        throw ScoreFileError(std::string("cannot save the best times (") + error.what() + ")", fileName_);
    }
}

void clsScoreLoader::LoadFile() {
    highScores_.fill(NO_TIME);
    topNames_.fill(std::u16string(DefaultName));

    // Nothing after the furthest byte the names can reach is used, so a huge
    // file is never read whole.
    clsBit::Bytes image;
    try {
        image = ReadFileHead(fileName_, MostBytesRead);
    } catch (const std::system_error &) {
        return; // missing, not a regular file, or unreadable: the same as no file
    }
    // A file without the signature or without the whole bit area is foreign.
    if (image.size() < NamesOffset || !std::equal(Signature.begin(), Signature.end(), image.begin())) return;

    clsBit bits;
    bits.SetData(image);
    for (std::int32_t p = FirstScrambledBit; p < bits.GetSize(); ++p)
        if (IsMaskBit(p)) bits.ReverseBit(p);

    std::int32_t p = FlagsBit;
    for (std::int16_t &flag : settings_)
        flag = bits.GetBit(p++) != 0 ? -1 : 0;

    std::array<std::array<std::int32_t, CopyCount>, LevelCount> copies{};
    for (int copy = 0; copy < CopyCount; ++copy)
        for (int level = 0; level < LevelCount; ++level)
            for (int b = 0; b < TimeBits; ++b)
                copies[level][copy] |= bits.GetBit(TimeBitPosition(copy, level, b)) << b;
    bits.GetData(image);

    for (int level = 0; level < LevelCount; ++level)
        highScores_[level] = VoteOfCopies(copies[level]);

    // A name that runs past the end of the file keeps the default name, and so
    // do the names after it. An odd length byte gives the whole code units it
    // covers (the odd byte is dropped); one covering no unit keeps the default.
    std::size_t a = NamesOffset;
    for (std::u16string &name : topNames_) {
        if (a >= image.size()) break;
        const std::size_t n = image[a];
        if (a + 1 + n > image.size()) break;
        if (n / 2 > 0) {
            name.resize(n / 2);
            for (std::size_t u = 0; u < n / 2; ++u)
                name[u] = static_cast<char16_t>(image[a + 1 + 2 * u] | image[a + 2 + 2 * u] << 8);
        }
        a += 1 + n;
    }
}

} // namespace mirelo
