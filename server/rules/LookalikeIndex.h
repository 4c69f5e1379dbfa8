#pragma once
// The names on each board by their look-alike key (NameRules' LookalikeKey), hidden
// rows' included: a name may not take a board where another name reads the same.
#include "ReportCheck.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace mirelo::ranking {

class LookalikeIndex {
public:
    // False when the board had that name already.
    bool Add(Board board, const std::string &key, const std::string &name);
    void Remove(Board board, const std::string &key, const std::string &name);

    // A name the board does not have, whose key another of its names has. A name
    // that has its row keeps it, whatever older look-alikes share its key.
    bool LooksLikeAnother(Board board, const std::string &key, const std::string &name) const;

private:
    // The names of one board and key: nearly always one.
    std::vector<std::string> *NamesOf(Board board, const std::string &key);
    const std::vector<std::string> *NamesOf(Board board, const std::string &key) const;

    std::unordered_map<std::string, std::vector<std::string>> names_; // by the board's number, then the key
};

} // namespace mirelo::ranking
