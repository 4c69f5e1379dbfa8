#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace mirelo::ranking {

// The code points of UTF-8 text, or nothing when it is not well-formed UTF-8 (bad
// bytes, overlong forms, surrogates, values past U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

std::string EncodeUtf8(std::u32string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace mirelo::ranking
