/*
 * Keeps, for each board, a sorted vector of score and id keys, so that counts of entries up to a
 * score or before an entry come from binary searches. Assign builds the index from all rows at
 * once. Add and Remove then keep it sorted and free of duplicates one row at a time.
 */
#include "RankIndex.h"

#include <algorithm>
#include <limits>

namespace mirelo::ranking {

namespace {

// The entries table allows no other board; one asked for anyway has no entries.
template <typename Boards>
auto *SlotOf(Boards &boards, Board board) {
    return board >= 0 && static_cast<std::size_t>(board) < boards.size() ? &boards[static_cast<std::size_t>(board)]
                                                                         : nullptr;
}

} // namespace

std::vector<RankIndex::Key> *RankIndex::Of(Board board) { return SlotOf(boards_, board); }

const std::vector<RankIndex::Key> *RankIndex::Of(Board board) const { return SlotOf(boards_, board); }

void RankIndex::Assign(const std::vector<Row> &rows) {
    for (auto &keys : boards_)
        keys.clear();
    // Rows whose board has no slot are dropped.
    for (const Row &row : rows)
        if (auto *keys = Of(row.board)) keys->emplace_back(row.score, row.id);
    for (auto &keys : boards_) {
        std::sort(keys.begin(), keys.end());
        // Sorting and then unique drop repeated rows, the same invariant Add keeps.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
}

void RankIndex::Add(const Row &row) {
    auto *keys = Of(row.board);
    if (!keys) return;
    const Key key{row.score, row.id};
    const auto at = std::lower_bound(keys->begin(), keys->end(), key);
    if (at == keys->end() || *at != key) keys->insert(at, key);
}

void RankIndex::Remove(const Row &row) {
    auto *keys = Of(row.board);
    if (!keys) return;
    const Key key{row.score, row.id};
    const auto at = std::lower_bound(keys->begin(), keys->end(), key);
    if (at != keys->end() && *at == key) keys->erase(at);
}

std::size_t RankIndex::AtMost(Board board, std::int32_t score) const {
    const auto *keys = Of(board);
    if (!keys) return 0;
    // The largest id puts the bound after every key of that score. For keys with scores 10, 20, 20
    // and 30, score 20 gives 3.
    const Key last{score, std::numeric_limits<std::int64_t>::max()};
    return static_cast<std::size_t>(std::upper_bound(keys->begin(), keys->end(), last) - keys->begin());
}

std::size_t RankIndex::Before(const Row &row) const {
    const auto *keys = Of(row.board);
    if (!keys) return 0;
    // The count of keys strictly below the row's own key, ordered by score and then id, is its
    // zero-based position whether or not the row itself is in the index.
    return static_cast<std::size_t>(std::lower_bound(keys->begin(), keys->end(), Key{row.score, row.id}) -
                                    keys->begin());
}

} // namespace mirelo::ranking
