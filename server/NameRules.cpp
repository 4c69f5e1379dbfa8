/*
 * Turns typed UTF-8 into a stored name with ICU: it converts to UTF-16, applies NFC, then trims
 * white space and default-ignorable code points from both ends. CheckName then tests the code
 * points for a forbidden character, then stacked marks, then visibility, then length in UTF-16
 * units, and the first test that fails names the fault. NormalizeName does the same conversion
 * without the tests. NameFaultSentence maps each fault to the sentence shown on the form.
 */
#include "NameRules.h"

#include "Utf8.h"
#include "store/BestTimeLayout.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <stdexcept>

namespace mirelo::ranking {

namespace {

bool IsTrimmed(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool IsMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Letters that draw nothing: the Hangul fillers (default-ignorable as well, named
// here so that no future Unicode version lets them through) and the blank Braille
// pattern.
bool IsBlankLetter(UChar32 c) { return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800; }

// A character that shows something of its own: not a space, not a format, control
// or tag character, not default-ignorable, not a mark (which only adds to a base).
bool IsVisible(UChar32 c) {
    // Z covers separators; C covers control, format, surrogate, private-use and unassigned code
    // points; M covers marks.
    constexpr std::uint32_t kNotShown = U_GC_Z_MASK | U_GC_C_MASK | U_GC_M_MASK;
    return (U_GET_GC_MASK(c) & kNotShown) == 0 && !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           !IsBlankLetter(c);
}

// The fault of the first character that cannot stand in a name at all.
std::optional<NameFault> FaultOfCharacter(UChar32 c) {
    switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return NameFault::Control;
    case U_PRIVATE_USE_CHAR:
        return NameFault::PrivateUse;
    case U_UNASSIGNED:
        return NameFault::Unassigned;
    case U_SURROGATE:
        return NameFault::NotText;
    default:
        break;
    }
    // Bidi controls are format characters the switch lets through, so they are caught here.
    if (u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) return NameFault::BidiFormatting;
    return std::nullopt;
}

template <typename Visit>
void ForEachCodePoint(const std::u16string &text, Visit visit) {
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U16_NEXT joins a surrogate pair into one code point; a lone surrogate comes through as
        // itself, which FaultOfCharacter reports as NotText.
        U16_NEXT(text.data(), i, length, c);
        visit(c);
    }
}

std::u16string Nfc(const std::u16string &text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFC data");
    const icu::UnicodeString normalized =
        nfc->normalize(icu::UnicodeString(text.data(), static_cast<std::int32_t>(text.size())), status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot normalize a name");
    return std::u16string(normalized.getBuffer(), static_cast<std::size_t>(normalized.length()));
}

std::u16string Trimmed(const std::u16string &text) {
    std::int32_t begin = 0;
    auto end = static_cast<std::int32_t>(text.size());
    // Both ends are walked by whole code points, so a surrogate pair is never split, and the
    // second loop stops at begin, so text that is all trimmable ends up empty.
    while (begin < end) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U16_NEXT(text.data(), next, end, c);
        if (!IsTrimmed(c)) break;
        begin = next;
    }
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U16_PREV(text.data(), begin, previous, c);
        if (!IsTrimmed(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

// The most marks that follow one base character (or open the text).
int MostStackedMarks(const std::u16string &text) {
    int most = 0;
    int run = 0;
    // Example: "e" followed by four combining marks gives 4, which is over kMostMarksPerBase; a
    // zero-width joiner between marks is neither mark nor visible, so the run keeps counting.
    ForEachCodePoint(text, [&](UChar32 c) {
        if (IsMark(c))
            most = std::max(most, ++run);
        else if (IsVisible(c))
            run = 0; // a new base; joiners and other format characters carry the run on
    });
    return most;
}

} // namespace

std::optional<std::string> NormalizeName(std::string_view utf8) {
    const std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    if (!text) return std::nullopt;
    return Utf16ToUtf8(Trimmed(Nfc(*text)));
}

std::variant<std::string, NameFault> CheckName(std::string_view utf8) {
    const std::optional<std::u16string> typed = Utf8ToUtf16(utf8);
    if (!typed) return NameFault::NotText;
    const std::u16string name = Trimmed(Nfc(*typed));
    if (name.empty()) {
        // Checks the typed units, not the trimmed ones. Empty input, or input made only of white
        // space, is Empty; something like a lone zero-width space is Invisible.
        const bool onlySpaces = std::all_of(typed->begin(), typed->end(),
                                            [](char16_t unit) { return u_hasBinaryProperty(unit, UCHAR_WHITE_SPACE); });
        return onlySpaces ? NameFault::Empty : NameFault::Invisible;
    }
    std::optional<NameFault> fault;
    bool visible = false;
    // Keeps only the first character fault, but still scans the whole name for visibility.
    ForEachCodePoint(name, [&](UChar32 c) {
        if (!fault) fault = FaultOfCharacter(c);
        visible = visible || IsVisible(c);
    });
    // The order of these checks decides which fault is shown: a name that has a control character
    // and is also too long reports Control.
    if (fault) return *fault;
    if (MostStackedMarks(name) > kMostMarksPerBase) return NameFault::StackedMarks;
    if (!visible) return NameFault::Invisible;
    // Length is counted after NFC and trimming, so "e" followed by U+0301 composes to "é" and
    // counts as one unit.
    if (name.size() > store::besttime::kMaxNameUnits) return NameFault::TooLong;
    return Utf16ToUtf8(name);
}

std::string NameFaultSentence(NameFault fault) {
    switch (fault) {
    case NameFault::NotText:
        return "読み取れない文字が送られたので、名前を入力し直してください。";
    case NameFault::Empty:
        return "名前を入力してください。";
    case NameFault::Invisible:
        return "目に見える文字を含む名前にしてください。";
    case NameFault::Control:
        return "改行や制御文字を名前から取り除いてください。";
    case NameFault::PrivateUse:
        return "外字（私用領域の文字）を名前から取り除いてください。";
    case NameFault::Unassigned:
        return "Unicode で定められていない文字を名前から取り除いてください。";
    case NameFault::BidiFormatting:
        return "文字の向きを変える制御文字を名前から取り除いてください。";
    case NameFault::StackedMarks:
        return "一つの文字に重ねる記号（結合文字）は " + std::to_string(kMostMarksPerBase) + " つまでにしてください。";
    case NameFault::TooLong:
        return "名前は " + std::to_string(store::besttime::kMaxNameUnits) + " 文字までにしてください。";
    }
    return {};
}

} // namespace mirelo::ranking
