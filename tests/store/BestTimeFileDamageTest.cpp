// Files that were not written whole by this program: damaged copies of a time,
// and files too short, with odd length bytes, or far too long.
#include "store/clsScoreLoader.h"

#include "StoreTestFiles.h"

#include <gtest/gtest.h>

namespace mirelo::store {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::kDefaultName;
using test::TableContents;

const TableContents Saved{
    {1000, 83123, 500000, 134217727, 0}, {u"い", u"ろは", u"𠮷", u"にほへ", u"と"}, {-1, 0, -1, 0}};

class DamagedFile : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path file = dir / "Mirelo.dat";
    Bytes plain; // the unscrambled image of `Saved`

    void SetUp() override {
        clsScoreLoader table;
        table.SetFileName(file);
        test::Fill(table, Saved);
        table.SaveFile();
        plain = test::Scrambled(test::ReadAll(file));
    }
    TableContents LoadFrom(const Bytes &plainImage) {
        test::WriteAll(file, test::Scrambled(plainImage));
        clsScoreLoader table;
        table.SetFileName(file);
        table.LoadFile();
        return test::ContentsOf(table);
    }
};

TEST_F(DamagedFile, TheVoteOfTheFourCopies) {
    constexpr std::int32_t A = 11111, B = 22222, C = 33333, D = 44444;
    const struct {
        const char *what;
        std::array<int, 4> changed; // new value per copy, -1 for unchanged
        bool keepsSaved;            // else `expected`
        std::int32_t expected;
    } cases[] = {
        {"copy 0 changed", {A, -1, -1, -1}, true, 0},
        {"copy 1 changed", {-1, A, -1, -1}, true, 0},
        {"copy 2 changed", {-1, -1, A, -1}, true, 0},
        {"copy 3 changed", {-1, -1, -1, A}, true, 0},
        {"two copies to two values (0,1)", {A, B, -1, -1}, true, 0},
        {"two copies to two values (1,3)", {-1, A, -1, B}, true, 0},
        {"two copies to two values (0,3)", {A, -1, -1, B}, true, 0},
        {"two copies to one value (0,1)", {A, A, -1, -1}, false, NO_TIME},
        {"two copies to one value (2,3)", {-1, -1, A, A}, false, NO_TIME},
        {"two copies to one value (0,2)", {A, -1, A, -1}, false, NO_TIME},
        {"three copies to one value", {A, A, -1, A}, false, A},
        {"three copies to one value (1,2,3)", {-1, A, A, A}, false, A},
        {"three copies to three values", {A, -1, B, C}, false, NO_TIME},
        {"four copies to one value", {A, A, A, A}, false, A},
        {"four different values", {A, B, C, D}, false, NO_TIME},
    };
    for (int level = 0; level < clsScoreLoader::kLevelCount; ++level) {
        for (const auto &c : cases) {
            Bytes image = plain;
            for (int copy = 0; copy < 4; ++copy)
                if (c.changed[copy] >= 0) test::SetCopyValue(image, copy, level, c.changed[copy]);
            TableContents expected = Saved;
            if (!c.keepsSaved) expected.times[level] = c.expected;
            EXPECT_EQ(LoadFrom(image), expected) << c.what << ", level " << level;
        }
    }
}

// Whatever a file holds, loading reads only inside it and gives a defined table:
// - a file without the whole bit area (shorter than 72 bytes) is foreign: defaults, flags untouched;
// - a name field that runs past the end keeps the default name, and so do the names after it;
// - a length byte of 0 keeps the default name, and the next name follows right after it;
// - an odd length byte gives the whole code units it covers; the odd byte is skipped;
// - bytes after the furthest one the names can reach are never read.
TEST_F(DamagedFile, ShortOddAndHugeFiles) {
    const TableContents defaults{{NO_TIME, NO_TIME, NO_TIME, NO_TIME, NO_TIME},
                                 {kDefaultName, kDefaultName, kDefaultName, kDefaultName, kDefaultName},
                                 {0, 0, 0, 0}};
    auto savedWithNames = [](std::array<std::u16string, 5> names) {
        TableContents c = Saved;
        c.names = std::move(names);
        return c;
    };
    auto bitAreaAnd = [this](const Bytes &names) {
        Bytes image(plain.begin(), plain.begin() + 72);
        image.insert(image.end(), names.begin(), names.end());
        return image;
    };
    const Bytes name0{2, 0x44, 0x30}; // "い" + one byte
    const Bytes firstTwoNames{2, 0x44, 0x30, 4, 0x8D, 0x30, 0x6F, 0x30};
    const std::u16string D = kDefaultName;

    const struct {
        const char *what;
        Bytes image; // unscrambled; the test scrambles it into the file
        TableContents expected;
    } cases[] = {
        {"empty file", {}, defaults},
        {"three bytes of the signature", {'M', 'r', 'l'}, defaults},
        {"the signature only", {'M', 'r', 'l', 'o'}, defaults},
        {"ends inside the bit area", Bytes(plain.begin(), plain.begin() + 71), defaults},
        {"the bit area, no names", bitAreaAnd({}), savedWithNames({D, D, D, D, D})},
        {"ends after the first name", bitAreaAnd(name0), savedWithNames({u"い", D, D, D, D})},
        {"second name runs past the end", bitAreaAnd({2, 0x44, 0x30, 4, 0x8D, 0x30, 0x6F}),
         savedWithNames({u"い", D, D, D, D})},
        {"length byte 0", bitAreaAnd({0, 2, 0x44, 0x30}), savedWithNames({D, u"い", D, D, D})},
        {"odd length 5", bitAreaAnd({5, 0x44, 0x30, 0x8D, 0x30, 0xFF, 2, 0x6F, 0x30}),
         savedWithNames({u"いろ", u"は", D, D, D})},
        {"odd length 1", bitAreaAnd({1, 0xFF, 2, 0x6F, 0x30}), savedWithNames({D, u"は", D, D, D})},
        {"length 255 of which 254 present",
         [&] {
             Bytes names(255, 0x41);
             names[0] = 255;
             return bitAreaAnd(names);
         }(),
         savedWithNames({D, D, D, D, D})},
        {"five names of 255 bytes",
         [&] {
             Bytes names;
             for (int i = 0; i < clsScoreLoader::kLevelCount; ++i) {
                 names.push_back(255);
                 names.insert(names.end(), 255, static_cast<std::uint8_t>(0x41 + i));
             }
             return bitAreaAnd(names);
         }(),
         savedWithNames({std::u16string(127, u'\x4141'), std::u16string(127, u'\x4242'), std::u16string(127, u'\x4343'),
                         std::u16string(127, u'\x4444'), std::u16string(127, u'\x4545')})},
        {"a huge file",
         [&] {
             Bytes image = plain;
             image.resize(1 << 20, 0x5A);
             return image;
         }(),
         Saved},
    };
    for (const auto &c : cases) {
        clsScoreLoader table;
        table.SetFileName(file);
        test::Fill(table, Saved);
        for (std::int16_t i = 0; i < clsScoreLoader::kSettingCount; ++i)
            table.SetSetting(i, 0); // a foreign file leaves these as they are
        test::WriteAll(file, test::Scrambled(c.image));
        table.LoadFile();
        EXPECT_EQ(test::ContentsOf(table), c.expected) << c.what;
        if (c.image.size() <= 2000) {
            EXPECT_EQ(test::Scrambled(test::ReadAll(file)), c.image) << c.what << ": loading changed the file";
        }
    }
}

TEST_F(DamagedFile, WhatIsNotARegularFileIsNoFile) {
    fs::remove(file);
    fs::create_directory(file);
    clsScoreLoader table;
    table.SetFileName(file);
    table.SetSetting(1, -1);
    table.LoadFile();
    const TableContents defaults{{NO_TIME, NO_TIME, NO_TIME, NO_TIME, NO_TIME},
                                 {kDefaultName, kDefaultName, kDefaultName, kDefaultName, kDefaultName},
                                 {0, -1, 0, 0}};
    EXPECT_EQ(test::ContentsOf(table), defaults);
}

} // namespace
} // namespace mirelo::store
