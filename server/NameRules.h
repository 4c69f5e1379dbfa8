#pragma once
// The name a player registers with: what the best-time file itself could hold.
#include <string>
#include <string_view>
#include <variant>

namespace mirelo::ranking {

enum class NameFault {
    Empty,       // nothing left after trimming
    TooLong,     // more UTF-16 code units than the best-time file holds (kMaxNameUnits)
    BadCharacter // a formatting character (platform::IsFormattingCharacter), or bytes that are not UTF-8
};

// The name trimmed at both ends of spaces, tabs, no-break spaces (U+00A0) and
// ideographic spaces (U+3000), or its fault.
std::variant<std::string, NameFault> CheckName(std::string_view utf8);

} // namespace mirelo::ranking
