/*
 * Unit tests for the in-memory table of clsScoreLoader, per-level times and names plus settings,
 * checking defaults, that writes read back unchanged, index bounds, and loading when no file
 * exists. Whole tables are compared as TableContents snapshots taken through the public getters,
 * so a failing comparison prints every field at once.
 */
#include "store/clsScoreLoader.h"

#include "StoreTestFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace mirelo::store {
namespace {

using test::ContentsOf;
using test::kDefaultName;
using Snapshot = test::TableContents;

TEST(ScoreTable, NewTableHoldsZeroTimesEmptyNamesAndFalseFlags) {
    const clsScoreLoader table;
    EXPECT_TRUE(table.FileName().empty());
    // A fresh table holds zeros and empty names, unlike a load without a file, which puts in
    // NO_TIME and the default name.
    const Snapshot expected{{0, 0, 0, 0, 0}, {}, {0, 0, 0, 0}};
    EXPECT_EQ(ContentsOf(table), expected);
}

TEST(ScoreTable, WritesReadBackUnchanged) {
    clsScoreLoader table;
    table.SetFileName("/some/where/Mirelo.dat");
    table.SetHighScore(0, 1000);
    table.SetHighScore(0, 2000); // larger than the stored one: still taken
    table.SetHighScore(4, -7);
    // A character outside the basic plane checks that surrogate pairs survive storage.
    table.SetTopName(1, u"𠮷野家 さん");
    table.SetTopName(3, u"");
    table.SetSetting(3, -1);
    table.SetSetting(2, 1);

    EXPECT_EQ(table.FileName(), "/some/where/Mirelo.dat");
    EXPECT_EQ(table.HighScore(0), 2000);
    EXPECT_EQ(table.HighScore(4), -7);
    EXPECT_EQ(table.TopName(1), u"𠮷野家 さん");
    EXPECT_EQ(table.TopName(3), u"");
    EXPECT_EQ(table.Setting(3), -1);
    EXPECT_EQ(table.Setting(2), 1);
}

TEST(ScoreTable, RegistScoreSetsOneLevelOnly) {
    clsScoreLoader table;
    // Only index 2 changes; the other levels keep zero times and empty names.
    table.RegistScore(2, 83123, u"はなこ");
    const Snapshot expected{{0, 0, 83123, 0, 0}, {u"", u"", u"はなこ", u"", u""}, {0, 0, 0, 0}};
    EXPECT_EQ(ContentsOf(table), expected);
}

TEST(ScoreTable, ReturnedNamesAreCopies) {
    clsScoreLoader table;
    std::u16string name = u"たろう";
    table.SetTopName(0, name);
    // Neither the caller's string nor a returned copy may alias the stored name.
    name += u"!";
    std::u16string read = table.TopName(0);
    read += u"?";
    EXPECT_EQ(table.TopName(0), u"たろう");
}

TEST(ScoreTable, IndexOutOfRangeFailsAndChangesNothing) {
    // Indices one past the end, negative ones, the int16 minimum and 255 for the uint8 level of
    // RegistScore must all throw std::out_of_range without touching the table.
    const std::function<void(clsScoreLoader &)> operations[] = {
        [](clsScoreLoader &t) { t.HighScore(5); },
        [](clsScoreLoader &t) { t.HighScore(-1); },
        [](clsScoreLoader &t) { t.SetHighScore(5, 1); },
        [](clsScoreLoader &t) { t.SetHighScore(-1, 1); },
        [](clsScoreLoader &t) { t.TopName(5); },
        [](clsScoreLoader &t) { t.SetTopName(5, u"x"); },
        [](clsScoreLoader &t) { t.SetTopName(-32768, u"x"); },
        [](clsScoreLoader &t) { t.Setting(4); },
        [](clsScoreLoader &t) { t.SetSetting(4, -1); },
        [](clsScoreLoader &t) { t.SetSetting(-1, -1); },
        [](clsScoreLoader &t) { t.RegistScore(5, 1, u"x"); },
        [](clsScoreLoader &t) { t.RegistScore(255, 1, u"x"); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        clsScoreLoader table;
        table.RegistScore(4, 1234, u"あ");
        table.SetSetting(3, -1);
        const Snapshot before = ContentsOf(table);
        EXPECT_THROW(operations[i](table), std::out_of_range) << "operation " << i;
        EXPECT_EQ(ContentsOf(table), before) << "operation " << i;
    }
}

TEST(ScoreTable, LoadWithoutAFileGivesTheDefaultTableAndKeepsTheFlags) {
    test::TempDir dir;
    clsScoreLoader table;
    table.SetFileName(dir / "Mirelo.dat");
    table.RegistScore(1, 5, u"x");
    table.SetSetting(0, -1);
    table.SetSetting(2, 1);
    // With no file present, LoadFile resets every time and name but leaves the settings as they
    // were.
    table.LoadFile();
    const Snapshot expected{{NO_TIME, NO_TIME, NO_TIME, NO_TIME, NO_TIME},
                            {kDefaultName, kDefaultName, kDefaultName, kDefaultName, kDefaultName},
                            {-1, 0, 1, 0}};
    EXPECT_EQ(ContentsOf(table), expected);
    // Pins the value of NO_TIME so that a change to it shows up here.
    EXPECT_EQ(NO_TIME, 86400000);
    EXPECT_TRUE(dir.Entries().empty()); // loading never creates the file
}

} // namespace
} // namespace mirelo::store
