#pragma once
// The visible entries of every board in ranking order, held in memory, so a rank is a
// binary search and not a count of the rows before it: what a rank costs no longer
// grows with the rank a client chooses to ask for.
#include "levels/LevelCount.h"
#include "rules/ReportCheck.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mirelo::ranking {

class RankIndex {
public:
    struct Row {
        Board board = 0;
        std::int32_t score = 0;
        std::int64_t id = 0;
    };

    // Holds exactly these rows (in any order).
    void Assign(const std::vector<Row> &rows);
    // Each changes nothing when the row is already in (or already out).
    void Add(const Row &row);
    void Remove(const Row &row);

    // Entries of the board with a time of `score` or better.
    std::size_t AtMost(Board board, std::int32_t score) const;
    // Entries of the board ranked before the row: a better time, or the same time
    // registered earlier (a smaller id). The row itself need not be in.
    std::size_t Before(const Row &row) const;

private:
    // By time, ties by id: the ranking's order. 16 bytes an entry.
    using Key = std::pair<std::int32_t, std::int64_t>;
    std::vector<Key> *Of(Board board);
    const std::vector<Key> *Of(Board board) const;

    std::array<std::vector<Key>, levels::kEntryCount> boards_;
};

} // namespace mirelo::ranking
