/*
 * Converts between UTF-8 and UTF-16 with ICU's substituting converters: each sizes its buffer for
 * the worst case, then trims it to the length ICU reports. Lengths are checked first, since ICU
 * takes them as int32_t.
 */
#include "Utf8.h"

#include <unicode/ustring.h>

namespace mirelo::ranking {

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    // Keeps the size in range for the int32_t casts below.
    if (utf8.size() > INT32_MAX / 2) return std::nullopt;
    // Never more UTF-16 units than UTF-8 bytes.
    std::u16string text(utf8.size(), u'\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // U_SENTINEL as the substitute: an ill-formed sequence is an error, not a U+FFFD.
    u_strFromUTF8WithSub(text.data(), static_cast<std::int32_t>(text.size()), &length, utf8.data(),
                         static_cast<std::int32_t>(utf8.size()), U_SENTINEL, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // A unit gives at most 3 bytes (a surrogate pair gives 4 for 2 units); the limit keeps size *
    // 3 within int32_t, and longer text gives an empty string.
    if (text.size() > INT32_MAX / 3) return {};
    std::string utf8(text.size() * 3, '\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(utf8.data(), static_cast<std::int32_t>(utf8.size()), &length, text.data(),
                       static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr, &status);
    // A failed conversion also gives an empty string.
    if (U_FAILURE(status)) return {};
    utf8.resize(static_cast<std::size_t>(length));
    return utf8;
}

} // namespace mirelo::ranking
