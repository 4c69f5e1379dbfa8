#pragma once
#include <string>
#include <string_view>

namespace mirelo::ranking {

// Text for HTML content and quoted attribute values: & < > " ' as references.
std::string EscapeHtml(std::string_view text);

// Text for a URL query value: everything but unreserved characters percent-encoded.
std::string EscapeQueryValue(std::string_view text);

} // namespace mirelo::ranking
