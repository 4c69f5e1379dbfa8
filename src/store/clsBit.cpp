/*
 * Stores a bit array as a byte vector with a separate bit count, and moves it to and from files.
 * Every bit operation goes through ByteIndexOf for its range check and MaskOf for the bit within
 * the byte, so a rejected position throws before the buffer is touched. SetSize, SetData and
 * LoadFile each set bytes_ and bitSize_ together. LoadFile and SaveFile share one layout: an
 * optional 4-byte little-endian bit count, then the data bytes.
 */
#include "store/clsBit.h"

#include "store/AtomicFile.h"
#include "store/FileBytes.h"

#include <cerrno>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace mirelo::store {

namespace {

// Bytes that hold `bits` bits; computed wide so that the largest size cannot overflow.
std::size_t BytesFor(std::int32_t bits) { return static_cast<std::size_t>((static_cast<std::int64_t>(bits) + 7) / 8); }

// Called only after ByteIndexOf has accepted pos, so pos is non-negative and pos % 8 lies in 0..7.
// For pos 13 the mask is 1 << 5, which is 0x20, in byte 1.
std::uint8_t MaskOf(std::int32_t pos) { return static_cast<std::uint8_t>(1u << (pos % 8)); }

[[noreturn]] void ThrowFileTooShort() {
    throw std::system_error(ENODATA, std::generic_category(), "the file ends before the bytes to load");
}

} // namespace

void clsBit::SetSize(std::int32_t Size) {
    if (Size < 1) throw std::out_of_range("clsBit: bit size below 1");
    bytes_.assign(BytesFor(Size), 0);
    bitSize_ = Size;
}

std::int32_t clsBit::GetSize() const { return bitSize_; }

// The check is against the byte count, not bitSize_. With a size of 9 the buffer holds 2 bytes, so
// positions 9 to 15 are accepted as well.
std::size_t clsBit::ByteIndexOf(std::int32_t pos) const {
    if (pos < 0 || static_cast<std::size_t>(pos / 8) >= bytes_.size())
        throw std::out_of_range("clsBit: bit position outside the buffer");
    return static_cast<std::size_t>(pos / 8);
}

// Each operation checks the position before it computes the bit's mask.
void clsBit::SetBit(std::int32_t pos) {
    const std::size_t i = ByteIndexOf(pos);
    bytes_[i] |= MaskOf(pos);
}

void clsBit::ResetBit(std::int32_t pos) {
    const std::size_t i = ByteIndexOf(pos);
    bytes_[i] &= static_cast<std::uint8_t>(~MaskOf(pos));
}

void clsBit::ReverseBit(std::int32_t pos) {
    const std::size_t i = ByteIndexOf(pos);
    bytes_[i] ^= MaskOf(pos);
}

std::int32_t clsBit::GetBit(std::int32_t pos) const {
    const std::size_t i = ByteIndexOf(pos);
    return (bytes_[i] & MaskOf(pos)) != 0 ? 1 : 0;
}

void clsBit::SetData(const Bytes &Data) {
    if (Data.empty()) throw std::out_of_range("clsBit: no bytes to hold");
    // The limit is INT32_MAX / 8 bytes, so the length times 8 still fits the int32 bit size.
    if (Data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 8))
        throw std::out_of_range("clsBit: more bytes than a bit size can count");
    bytes_ = Data;
    bitSize_ = static_cast<std::int32_t>(Data.size() * 8);
}

void clsBit::GetData(Bytes &Data) const { Data = bytes_; }

void clsBit::LoadFile(const std::filesystem::path &FileName, std::int32_t Size) {
    std::size_t offset = 0;
    if (Size == 0) {
        const Bytes prefix = ReadFileHead(FileName, 4);
        if (prefix.size() < 4) ThrowFileTooShort();
        // Builds the stored count least significant byte first. A stored value with its top bit
        // set turns negative here and is refused by the check below.
        Size = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(prefix[0]) | static_cast<std::uint32_t>(prefix[1]) << 8 |
            static_cast<std::uint32_t>(prefix[2]) << 16 | static_cast<std::uint32_t>(prefix[3]) << 24);
        offset = 4;
    }
    if (Size < 1) throw std::out_of_range("clsBit: bit size below 1");

    // Only the bytes the size needs are read, so a short file with a huge
    // stored size is refused without allocating for it.
    const std::size_t count = BytesFor(Size);
    Bytes file = ReadFileHead(FileName, offset + count);
    if (file.size() < offset + count) ThrowFileTooShort();
    // bytes_ and bitSize_ change only after every check has passed, so any throw leaves the buffer
    // as it was.
    bytes_.assign(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end());
    bitSize_ = Size;
}

void clsBit::SaveFile(const std::filesystem::path &FileName, std::int32_t Size) const {
    Bytes image;
    if (Size == 0) {
        const auto bits = static_cast<std::uint32_t>(bitSize_);
        image = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                 static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        // The buffer always holds exactly the bytes its bit size needs.
        image.insert(image.end(), bytes_.begin(), bytes_.end());
    } else {
        // A non-zero Size writes no header, only the first (Size + 7) / 8 bytes; for example, Size
        // 12 writes 2 bytes.
        if (Size < 0 || BytesFor(Size) > bytes_.size())
            throw std::out_of_range("clsBit: the size needs more bytes than the buffer holds");
        image.assign(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(BytesFor(Size)));
    }
    OverwriteFileAtomically(FileName, image);
}

} // namespace mirelo::store
