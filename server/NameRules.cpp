#include "NameRules.h"

#include "Utf8.h"
#include "platform/ShowableText.h"
#include "store/BestTimeLayout.h"

namespace mirelo::ranking {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }

std::size_t Utf16Length(std::u32string_view text) {
    std::size_t units = 0;
    for (const char32_t c : text)
        units += c >= 0x10000 ? 2 : 1;
    return units;
}

} // namespace

std::variant<std::string, NameFault> CheckName(std::string_view utf8) {
    const std::optional<std::u32string> decoded = DecodeUtf8(utf8);
    if (!decoded) return NameFault::BadCharacter;
    std::u32string_view name = *decoded;
    while (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back()))
        name.remove_suffix(1);
    // The same characters the game's name box refuses: each could make the name
    // show on the ranking page otherwise than it is stored.
    for (const char32_t c : name)
        if (platform::IsFormattingCharacter(c)) return NameFault::BadCharacter;
    if (name.empty()) return NameFault::Empty;
    if (Utf16Length(name) > store::besttime::kMaxNameUnits) return NameFault::TooLong;
    return EncodeUtf8(name);
}

} // namespace mirelo::ranking
