#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace mirelo::store {

// A byte buffer addressed by bit position: position p is bit p mod 8 of
// byte p / 8, bit 0 being the least significant bit of the byte.
// A position whose byte lies outside the buffer throws std::out_of_range
// and leaves the buffer unchanged.
class clsBit {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The bit size becomes Size and the buffer (Size + 7) / 8 zero bytes.
    // A Size below 1 throws std::out_of_range (the buffer always keeps a byte).
    void SetSize(std::int32_t Size);
    std::int32_t GetSize() const;

    void SetBit(std::int32_t pos);
    void ResetBit(std::int32_t pos);
    void ReverseBit(std::int32_t pos);
    std::int32_t GetBit(std::int32_t pos) const;

    // Size != 0: the file holds the (Size + 7) / 8 data bytes from offset 0.
    // Size == 0: the file holds the bit size (32-bit little-endian), then the data bytes.
    // LoadFile throws std::system_error when the file cannot be read or is
    // shorter than the bytes it needs (it never creates the file), and
    // std::out_of_range for a Size or a stored bit size below 1; the buffer is
    // then unchanged. Bytes after the ones it needs are ignored.
    void LoadFile(const std::filesystem::path &FileName, std::int32_t Size);
    // Writes over the start of the file (creating it when missing); bytes after
    // the written ones keep their old values. The file is replaced as a whole,
    // so a failure (std::system_error) leaves the old file as it was.
    // A Size that needs more bytes than the buffer holds, or a negative one,
    // throws std::out_of_range and writes nothing.
    void SaveFile(const std::filesystem::path &FileName, std::int32_t Size) const;

    // The buffer becomes a copy of Data (at least one byte); the bit size 8 x its length.
    void SetData(const Bytes &Data);
    // Data becomes a copy of the buffer.
    void GetData(Bytes &Data) const;

private:
    std::size_t ByteIndexOf(std::int32_t pos) const;

    Bytes bytes_ = Bytes(1, 0);
    std::int32_t bitSize_ = 1;
};

} // namespace mirelo::store
