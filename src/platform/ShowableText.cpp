/*
 * Replaces the characters of a text that would disturb a shown line. An unpaired UTF-16 surrogate
 * becomes kReplacementCharacter, and a control character, line or paragraph separator or
 * bidirectional mark becomes kHiddenCharacterMark; every other character passes unchanged.
 * ShowableText and IsShowableAsIs walk the text through the same decoder, so they agree on what
 * needs replacing.
 */
#include "ShowableText.h"

namespace mirelo::platform {

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

constexpr char32_t kUnpaired = char32_t(-1);

// Calls visit(character, offset, length in units) for each character of the text;
// an unpaired surrogate comes as kUnpaired.
template <typename Visit>
void ForEachCharacter(std::u16string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // High unit D83D with low unit DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            visit(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), i, 2);
            ++i;
        } else {
            // A lone low unit, or a high unit not followed by a low one, counts as one unpaired
            // unit.
            visit(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kUnpaired : char32_t(unit), i, 1);
        }
    }
}

} // namespace

bool IsFormattingCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::u16string ShowableText(std::u16string_view text) {
    std::u16string shown;
    shown.reserve(text.size());
    ForEachCharacter(text, [&](char32_t c, std::size_t at, std::size_t units) {
        if (c == kUnpaired)
            shown += kReplacementCharacter;
        else if (IsFormattingCharacter(c))
            shown += kHiddenCharacterMark;
        else
            shown += text.substr(at, units);
    });
    return shown;
}

bool IsShowableAsIs(std::u16string_view text) {
    bool showable = true;
    ForEachCharacter(text, [&](char32_t c, std::size_t, std::size_t) {
        if (c == kUnpaired || IsFormattingCharacter(c)) showable = false;
    });
    return showable;
}

} // namespace mirelo::platform
