/*
 * Unit tests for clsBit, a buffer that keeps a bit size alongside whole bytes, covering single-bit
 * access, sizing, copying data in and out, and saving to and loading from files. Two small helpers
 * build buffers with SetData and compare byte images through GetData. Bad positions and sizes are
 * expected to throw std::out_of_range and file problems std::system_error, and every failing call
 * must leave the bytes and size as they were. The file tests each get their own temporary
 * directory through the ClsBitFile fixture.
 */
#include "store/clsBit.h"

#include "StoreTestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace mirelo::store {
namespace {

using test::Bytes;

Bytes DataOf(const clsBit &bits) {
    Bytes data;
    bits.GetData(data);
    return data;
}

clsBit BufferOf(const Bytes &data) {
    clsBit bits;
    bits.SetData(data);
    return bits;
}

TEST(ClsBit, NewBufferIsOneZeroByteOfBitSizeOne) {
    const clsBit bits;
    EXPECT_EQ(bits.GetSize(), 1);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(bits.GetBit(p), 0) << p;
    EXPECT_EQ(DataOf(bits), Bytes{0});
}

// A size of 9 bits allocates two bytes, and bits 9 to 15 of that last byte stay readable and
// writable, filling its top seven bits to give 0xFE; positions are bounded by bytes, not by the
// bit size.
TEST(ClsBit, BitSizeDoesNotLimitAccessToTheLastByte) {
    clsBit bits;
    bits.SetSize(9);
    EXPECT_EQ(bits.GetSize(), 9);
    EXPECT_EQ(DataOf(bits), (Bytes{0, 0}));
    for (int p = 9; p < 16; ++p) {
        bits.SetBit(p);
        EXPECT_EQ(bits.GetBit(p), 1) << p;
    }
    EXPECT_EQ(DataOf(bits), (Bytes{0x00, 0xFE}));
}

TEST(ClsBit, SingleBitOperationsTouchOneBitOfOneByte) {
    struct Case {
        const char *what;
        Bytes before;
        std::function<void(clsBit &)> apply;
        Bytes after;
    };
    // Bit p sits in byte p / 8 at mask 1 << (p % 8): setting bit 8 gives 01 in the second byte,
    // and reversing bit 15 clears the top bit of 0xA5 to give 0x25.
    const Case cases[] = {
        {"set 0", {0, 0}, [](clsBit &b) { b.SetBit(0); }, {0x01, 0}},
        {"set 7", {0, 0}, [](clsBit &b) { b.SetBit(7); }, {0x80, 0}},
        {"set 8", {0, 0}, [](clsBit &b) { b.SetBit(8); }, {0, 0x01}},
        {"set a set bit", {0x01, 0}, [](clsBit &b) { b.SetBit(0); }, {0x01, 0}},
        {"reset 3", {0xFF, 0xFF}, [](clsBit &b) { b.ResetBit(3); }, {0xF7, 0xFF}},
        {"reset a clear bit", {0x5A, 0xA5}, [](clsBit &b) { b.ResetBit(0); }, {0x5A, 0xA5}},
        {"reverse 15", {0x5A, 0xA5}, [](clsBit &b) { b.ReverseBit(15); }, {0x5A, 0x25}},
        {"reverse twice",
         {0x5A, 0xA5},
         [](clsBit &b) {
             b.ReverseBit(4);
             b.ReverseBit(4);
         },
         {0x5A, 0xA5}},
    };
    for (const Case &c : cases) {
        clsBit bits = BufferOf(c.before);
        c.apply(bits);
        EXPECT_EQ(DataOf(bits), c.after) << c.what;
        // A two-byte SetData gives bit size 16, and no single-bit operation changes it.
        EXPECT_EQ(bits.GetSize(), 16) << c.what;
    }
}

TEST(ClsBit, GetBitReadsEachPositionOfItsByte) {
    const clsBit bits = BufferOf({0x34, 0x0A});
    // 0x34 has bits 2, 4 and 5 set and 0x0A bits 1 and 3, which are positions 9 and 11 of the
    // buffer.
    const int expected[16] = {0, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(bits.GetBit(p), expected[p]) << p;
}

TEST(ClsBit, SetSizeClearsEvenWhenTheSizeStaysTheSame) {
    clsBit bits;
    bits.SetSize(16);
    bits.SetBit(3);
    bits.SetBit(12);
    // SetSize zeroes the data even when the size is unchanged, so it cannot be used to keep
    // existing bits.
    bits.SetSize(16);
    EXPECT_EQ(DataOf(bits), (Bytes{0, 0}));
}

TEST(ClsBit, SetDataCopiesTheBytesAndCountsTheirBits) {
    Bytes data{1, 2, 3};
    clsBit bits = BufferOf(data);
    data[0] = 99;
    EXPECT_EQ(bits.GetSize(), 24);
    EXPECT_EQ(DataOf(bits), (Bytes{1, 2, 3}));
}

TEST(ClsBit, OutOfRangeFailsAndChangesNothing) {
    // Position 16 is past two bytes, negative positions fail, and size 0, a negative size and
    // empty data are rejected, each before anything is modified.
    const std::function<void(clsBit &)> operations[] = {
        [](clsBit &b) { b.GetBit(16); },     [](clsBit &b) { b.SetBit(16); },  [](clsBit &b) { b.ResetBit(16); },
        [](clsBit &b) { b.ReverseBit(23); }, [](clsBit &b) { b.SetBit(-1); },  [](clsBit &b) { b.GetBit(-8); },
        [](clsBit &b) { b.SetSize(0); },     [](clsBit &b) { b.SetSize(-5); }, [](clsBit &b) { b.SetData({}); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        clsBit bits = BufferOf({0xF0, 0x0F});
        EXPECT_THROW(operations[i](bits), std::out_of_range) << "operation " << i;
        EXPECT_EQ(DataOf(bits), (Bytes{0xF0, 0x0F})) << "operation " << i;
        EXPECT_EQ(bits.GetSize(), 16) << "operation " << i;
    }
}

class ClsBitFile : public ::testing::Test {
protected:
    test::TempDir dir;
    std::filesystem::path file = dir / "bits.dat";

    // The buffer of bit size 12 holding 34 0A.
    static clsBit Twelve() {
        clsBit bits;
        bits.SetSize(12);
        for (int p : {2, 4, 5, 9, 11})
            bits.SetBit(p);
        return bits;
    }
};

// Size 0 writes a 4-byte little-endian bit count, 12 as 0C 00 00 00, before the data; a nonzero
// size writes only the ceil(size / 8) bytes it covers, so 5 bits write just 0x34.
TEST_F(ClsBitFile, SaveWritesTheSizePrefixOrTheBytesTheSizeNeeds) {
    const std::pair<std::int32_t, Bytes> cases[] = {
        {0, {0x0C, 0, 0, 0, 0x34, 0x0A}},
        {12, {0x34, 0x0A}},
        {5, {0x34}},
    };
    for (const auto &[size, expected] : cases) {
        std::filesystem::remove(file);
        Twelve().SaveFile(file, size);
        EXPECT_EQ(test::ReadAll(file), expected) << "size " << size;
    }
}

TEST_F(ClsBitFile, LoadReadsBothFormsBack) {
    test::WriteAll(file, {0x0C, 0, 0, 0, 0x34, 0x0A, 0xEE});
    clsBit prefixed;
    // Size 0 reads the prefix, 12 bits, then the two data bytes, and ignores the trailing 0xEE.
    prefixed.LoadFile(file, 0);
    EXPECT_EQ(prefixed.GetSize(), 12);
    EXPECT_EQ(DataOf(prefixed), (Bytes{0x34, 0x0A}));

    clsBit given;
    // A given size of 9 reads two bytes from the start of the file, here the first bytes of the
    // prefix.
    given.LoadFile(file, 9);
    EXPECT_EQ(given.GetSize(), 9);
    EXPECT_EQ(DataOf(given), (Bytes{0x0C, 0x00}));
}

TEST_F(ClsBitFile, SaveOverALongerFileKeepsItsTail) {
    test::WriteAll(file, {9, 9, 9, 9, 9, 5, 6, 7, 8, 9});
    clsBit bits;
    bits.SetSize(8);
    bits.SetBit(1);
    bits.SaveFile(file, 0);
    // Only the first five bytes are overwritten in place; the file is not truncated.
    EXPECT_EQ(test::ReadAll(file), (Bytes{8, 0, 0, 0, 0x02, 5, 6, 7, 8, 9}));
}

TEST_F(ClsBitFile, SaveWithASizeBeyondTheBufferWritesNothing) {
    // 17 bits would need a third byte of a two-byte buffer; the check comes before the file is
    // opened, so none is created.
    EXPECT_THROW(Twelve().SaveFile(file, 17), std::out_of_range);
    EXPECT_THROW(Twelve().SaveFile(file, -1), std::out_of_range);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(ClsBitFile, LoadOfAFileTooShortFailsAndKeepsTheBuffer) {
    struct Case {
        const char *what;
        std::optional<Bytes> content; // none: no file
        std::int32_t size;
        bool outOfRange; // else a file error
    };
    // Too few bytes, including a prefix announcing more bits than follow, is a file error, while a
    // prefix or size that is zero or negative is out_of_range.
    const Case cases[] = {
        {"no file", std::nullopt, 8, false},
        {"shorter than the given size", Bytes{1}, 9, false},
        {"no whole size prefix", Bytes{1, 0, 0}, 0, false},
        {"fewer bytes than the prefix announces", Bytes{17, 0, 0, 0, 1, 2}, 0, false},
        {"a huge prefix", Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1}, 0, false},
        {"a prefix of 0", Bytes{0, 0, 0, 0, 1}, 0, true},
        {"a negative prefix", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1}, 0, true},
        {"a negative size", Bytes{1, 2}, -3, true},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(file);
        if (c.content) test::WriteAll(file, *c.content);
        clsBit bits = BufferOf({0xAB});
        if (c.outOfRange)
            EXPECT_THROW(bits.LoadFile(file, c.size), std::out_of_range) << c.what;
        else
            EXPECT_THROW(bits.LoadFile(file, c.size), std::system_error) << c.what;
        // On any failure the earlier buffer and size survive, and the file is neither created nor
        // removed.
        EXPECT_EQ(DataOf(bits), Bytes{0xAB}) << c.what;
        EXPECT_EQ(bits.GetSize(), 8) << c.what;
        EXPECT_EQ(std::filesystem::exists(file), c.content.has_value()) << c.what;
    }
}

} // namespace
} // namespace mirelo::store
