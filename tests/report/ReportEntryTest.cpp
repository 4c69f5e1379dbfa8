// Which entry of the time report may be sent, and what it sends.
#include "report/ReportEntry.h"

#include "report/ReportConstants.h"

#include <gtest/gtest.h>

namespace mirelo::report {
namespace {

// Level n gets the time first + n * step.
store::clsScoreLoader TableWithTimes(std::int32_t first, std::int32_t step) {
    store::clsScoreLoader table;
    for (std::int16_t level = 0; level < store::clsScoreLoader::kLevelCount; ++level)
        table.SetHighScore(level, first + level * step);
    return table;
}

// Entries 0 up to kTotalEntry - 1 are the levels, each keyed by LEVEL_KEY_BASE plus its index.
TEST(ReportEntry, EachLevelHasItsIdentifierTimeAndKey) {
    const store::clsScoreLoader table = TableWithTimes(83123, 1000);
    const char *ids[] = {"mrlo1", "mrlo2", "mrlo3", "mrlo4", "mrlo5"};
    for (std::int16_t index = 0; index < kTotalEntry; ++index) {
        const auto entry = ReportEntryOf(table, index);
        ASSERT_TRUE(entry) << index;
        EXPECT_EQ(entry->Id, ids[index]);
        EXPECT_EQ(entry->Score, 83123 + index * 1000);
        EXPECT_EQ(entry->Key, LEVEL_KEY_BASE + index);
    }
}

TEST(ReportEntry, TheTotalIsThePlainSumWithItsOwnKey) {
    const auto entry = ReportEntryOf(TableWithTimes(10000, 10000), kTotalEntry);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Id, "mrlo");
    // 10000 + 20000 + 30000 + 40000 + 50000.
    EXPECT_EQ(entry->Score, 150000);
    EXPECT_EQ(entry->Key, TOTAL_KEY);

    // The largest times the file holds (27 bits) still add up without overflow.
    const std::int32_t largest = (1 << 27) - 1;
    // Five times 2^27 - 1 is 671088635, well below the int32 limit of 2147483647.
    EXPECT_EQ(ReportEntryOf(TableWithTimes(largest, 0), kTotalEntry)->Score, levels::kLevelCount * largest);
}

TEST(ReportEntry, AnEntryWithoutATimeIsNotReported) {
    // With one level missing, only that level's entry and the total are withheld; the other levels
    // are still sent.
    for (std::int16_t missing = 0; missing < store::clsScoreLoader::kLevelCount; ++missing) {
        store::clsScoreLoader table = TableWithTimes(1000, 1);
        table.SetHighScore(missing, store::NO_TIME);
        for (std::int16_t index = 0; index <= kTotalEntry; ++index)
            EXPECT_EQ(ReportEntryOf(table, index).has_value(), index != missing && index != kTotalEntry)
                << "level " << missing << " without a time, entry " << index;
    }
    // Past the totals entry the index is refused with an exception, even for an empty table.
    EXPECT_THROW(ReportEntryOf(store::clsScoreLoader{}, kTotalEntry + 1), std::out_of_range);
}

} // namespace
} // namespace mirelo::report
