/*
 * Keeps, for each board and look-alike key, the distinct names registered under it, in one flat
 * map keyed by a string made of both.
 */
#include "LookalikeIndex.h"

#include <algorithm>

namespace mirelo::ranking {

namespace {

// Board 3 and key "ab" give "3 ab"; the decimal number holds no space, so two boards never share a
// slot.
std::string Slot(Board board, const std::string &key) { return std::to_string(board) + ' ' + key; }

} // namespace

std::vector<std::string> *LookalikeIndex::NamesOf(Board board, const std::string &key) {
    const auto found = names_.find(Slot(board, key));
    return found == names_.end() ? nullptr : &found->second;
}

const std::vector<std::string> *LookalikeIndex::NamesOf(Board board, const std::string &key) const {
    const auto found = names_.find(Slot(board, key));
    return found == names_.end() ? nullptr : &found->second;
}

bool LookalikeIndex::Add(Board board, const std::string &key, const std::string &name) {
    std::vector<std::string> &names = names_[Slot(board, key)];
    if (std::find(names.begin(), names.end(), name) != names.end()) return false;
    names.push_back(name);
    return true;
}

void LookalikeIndex::Remove(Board board, const std::string &key, const std::string &name) {
    std::vector<std::string> *names = NamesOf(board, key);
    if (!names) return;
    std::erase(*names, name);
    // An emptied slot is erased, so a key with no names left no longer makes LooksLikeAnother
    // true.
    if (names->empty()) names_.erase(Slot(board, key));
}

bool LookalikeIndex::LooksLikeAnother(Board board, const std::string &key, const std::string &name) const {
    const std::vector<std::string> *names = NamesOf(board, key);
    return names && std::find(names->begin(), names->end(), name) == names->end();
}

} // namespace mirelo::ranking
