#pragma once
// The name a player registers with: text a person can read on the ranking, that the
// best-time file itself could hold. The Unicode rules are ICU's.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace mirelo::ranking {

// Why a name is refused; each has one sentence that says what to change.
enum class NameFault {
    NotText,        // bytes that are not UTF-8 (a surrogate among them)
    Empty,          // nothing but white space
    Invisible,      // no character that shows: only spaces, format characters, fillers, marks
    Control,        // a control character, or a line or paragraph separator
    PrivateUse,     // a private-use character: it shows differently on each machine
    Unassigned,     // a code point Unicode gives no character (noncharacters too)
    BidiFormatting, // a bidirectional mark, embedding, override or isolate
    StackedMarks,   // more than kMostMarksPerBase combining marks on one base character
    TooLong,        // more UTF-16 code units than the best-time file holds (kMaxNameUnits)
};

// Combining marks one character may carry: enough for any script's writing, too few
// to draw over the rows around it.
inline constexpr int kMostMarksPerBase = 3;

// The name as it is stored and compared: NFC, trimmed at both ends of white space and
// default-ignorable code points, or its fault.
std::variant<std::string, NameFault> CheckName(std::string_view utf8);

// The same normalization without the rules, for text stored before them (and
// searches): nothing when the bytes are not UTF-8.
std::optional<std::string> NormalizeName(std::string_view utf8);

// The one short sentence, in Japanese, that says what to change.
std::string NameFaultSentence(NameFault fault);

} // namespace mirelo::ranking
