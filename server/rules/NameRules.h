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
    NotText,          // bytes that are not UTF-8 (a surrogate among them)
    Empty,            // nothing but white space
    Invisible,        // no character that shows: only spaces, format characters, fillers, marks
    Control,          // a control character, or a line or paragraph separator
    PrivateUse,       // a private-use character: it shows differently on each machine
    Unassigned,       // a code point Unicode gives no character (noncharacters too)
    BidiFormatting,   // a bidirectional mark, embedding, override or isolate
    StackedMarks,     // more than kMostMarksPerBase stacked marks on one base character
    TooLong,          // more UTF-16 code units than the best-time file holds (kMaxNameUnits)
    HiddenFormat,     // an invisible character inside the name that no script or emoji needs there
    MixedScripts,     // scripts mixed beyond UTS #39's moderately restrictive level
    MixedDigits,      // digits of more than one numbering system
    LooksLikeAnother, // the store's: too like a different name already on the board
};

// Stacked marks (non-spacing, of a non-zero combining class) one character may carry:
// enough for any script's writing, too few to draw over the rows around it. Spacing
// marks and marks of class 0 (Myanmar, Thai and Indic vowel signs) are parts of
// letters and do not count.
inline constexpr int kMostMarksPerBase = 3;

// The name as it is stored and compared: NFC, trimmed at both ends of whole grapheme
// clusters that show nothing, or its fault. A control character anywhere in the typed
// text is a fault, not trimmed.
std::variant<std::string, NameFault> CheckName(std::string_view utf8);

// The rules of a name's characters alone, without those against look-alikes (an
// invisible character inside, mixed scripts or digits): what a row stored before
// those rules is checked against when the database is upgraded.
std::optional<NameFault> FaultOfStoredName(std::string_view utf8);

// What a name looks like, for telling look-alikes apart: the UTS #39 confusable
// skeleton of its NFKC form, case folded, small capitals as letters, without
// default-ignorable code points. Names with the same key read the same on a page.
std::string LookalikeKey(std::string_view utf8);

// The same normalization without the rules, for text stored before them (and
// searches): nothing when the bytes are not UTF-8.
std::optional<std::string> NormalizeName(std::string_view utf8);

// The one short sentence that says what to change, in the pages' language.
std::string NameFaultSentence(NameFault fault);

} // namespace mirelo::ranking
