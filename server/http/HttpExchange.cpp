/*
 * Implements the request and response helpers: parameter and header lookups, header replacement,
 * the body-framing check and a urlencoded parser. Header names compare ignoring case through
 * SameName, parameter names exactly. Parsing keeps every field in arrival order, so ParamCount
 * sees repeats that Param, returning only the first, would hide.
 */
#include "HttpExchange.h"

#include <algorithm>
#include <microhttpd.h>
#include <optional>
#include <strings.h>

namespace mirelo::ranking {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    // The size check comes first so strncasecmp stays within both views, which need not end in a
    // NUL.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `+` as a space and %HH as its byte; anything else, a lone `%` and a NUL byte among
// them, as it is: the text is never cut short (the library's decoder stops at a NUL).
std::string Decoded(std::string_view text) {
    std::string value;
    value.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A `%` decodes only when two hex digits follow within the text: "%41" gives "A", while
        // "%4g" or a trailing "%4" copies the `%` and lets the following characters through one by
        // one.
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            value += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            value += text[i] == '+' ? ' ' : text[i];
        }
    }
    return value;
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::size_t HttpRequest::ParamCount(std::string_view name) const {
    const auto named = [name](const auto &field) { return field.first == name; };
    return static_cast<std::size_t>(std::count_if(query.begin(), query.end(), named) +
                                    std::count_if(form.begin(), form.end(), named));
}

std::string HttpRequest::Param(std::string_view name) const {
    // The query is searched before the form, so a name in both gives the query's value; an absent
    // name and an empty value both give an empty string.
    for (const HttpFields *fields : {&query, &form})
        for (const auto &[key, value] : *fields)
            if (key == name) return value;
    return {};
}

std::vector<std::string> HttpRequest::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto &[key, value] : headers)
        if (SameName(key, name)) values.push_back(value);
    return values;
}

void HttpResponse::SetHeader(std::string_view name, std::string value) {
    // Every line of that name, in any case, is removed before the new one is appended, so a
    // replaced header moves to the end.
    std::erase_if(headers, [name](const auto &field) { return SameName(field.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

void HttpResponse::SetContent(std::string content, std::string contentType) {
    body = std::move(content);
    SetHeader("Content-Type", std::move(contentType));
}

int FramingFault(const HttpRequest &request) {
    // One pass, nothing copied: it runs for every request.
    std::optional<std::string_view> length;
    std::size_t codings = 0;
    bool chunked = false;
    for (const auto &[name, value] : request.headers) {
        if (SameName(name, "Content-Length")) {
            // Repeated Content-Length lines pass only when their trimmed values match as text, so
            // "5" and "05" count as differing.
            if (length && *length != Trimmed(value)) return 400;
            length = Trimmed(value);
        } else if (SameName(name, "Transfer-Encoding")) {
            ++codings;
            // Only the last Transfer-Encoding line sets chunked; with two lines codings > 1
            // already yields 501 below.
            chunked = SameName(Trimmed(value), "chunked");
        }
    }
    if (codings > 0 && length) return 400;
    if (codings > 1 || (codings == 1 && !chunked)) return 501;
    return 0;
}

HttpFields ParseUrlEncoded(std::string_view text) {
    HttpFields fields;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        // Empty pairs from "a&&b" or a trailing `&` are skipped; "=x" keeps an empty name.
        if (pair.empty()) continue;
        const auto equals = pair.find('=');
        fields.emplace_back(Decoded(pair.substr(0, equals)),
                            equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1)));
    }
    return fields;
}

} // namespace mirelo::ranking
