#pragma once
// Conversions between the service's UTF-8 and the game's UTF-16, through ICU.
#include <optional>
#include <string>
#include <string_view>

namespace mirelo::ranking {

// The UTF-16 of well-formed UTF-8, or nothing when it is not (bad bytes, overlong
// forms, surrogates, values past U+10FFFF).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// UTF-8 of UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace mirelo::ranking
