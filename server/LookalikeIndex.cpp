/*
 * Keeps an ordered set of (board, key, name) triples. A name looks like another when its board and
 * key already carry a different name, which is found by seeking the smallest triple of that pair.
 */
#include "LookalikeIndex.h"

namespace mirelo::ranking {

bool LookalikeIndex::Add(Board board, const std::string &key, const std::string &name) {
    return names_.emplace(board, key, name).second;
}

void LookalikeIndex::Remove(Board board, const std::string &key, const std::string &name) {
    names_.erase({board, key, name});
}

bool LookalikeIndex::LooksLikeAnother(Board board, const std::string &key, const std::string &name) const {
    if (names_.contains({board, key, name})) return false;
    const auto first = names_.lower_bound({board, key, std::string()});
    return first != names_.end() && std::get<0>(*first) == board && std::get<1>(*first) == key;
}

} // namespace mirelo::ranking
