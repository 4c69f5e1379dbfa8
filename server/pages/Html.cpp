/*
 * Escapes text for two places in the pages: HTML content and quoted attributes, and values in a
 * URL query string.
 */
#include "Html.h"

#include "report/ReportConstantChecks.h"

namespace mirelo::ranking {

std::string EscapeHtml(std::string_view text) {
    std::string html;
    // Reserves only the input's size; each escaped character grows the string further, so '<a>'
    // becomes the 9 characters '&lt;a&gt;'.
    html.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

std::string EscapeQueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (report::IsAsciiDigit(c) || report::IsAsciiLetter(c) || report::IsQueryMark(c)) {
            escaped += c;
        } else {
            escaped += '%';
            // Each byte, including each byte of a multibyte UTF-8 character, becomes % and two
            // uppercase hex digits: a space (0x20) gives %20.
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return escaped;
}

} // namespace mirelo::ranking
