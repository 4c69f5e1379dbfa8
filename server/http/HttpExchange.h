#pragma once
// A request and its answer as the service's handlers see them, apart from the HTTP
// library that carries them: the handlers and their tests need no socket.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelo::ranking {

// Names and values in the order they came, a repeated name kept each time.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method;
    std::string path;   // percent-decoded, without the query
    HttpFields query;   // decoded
    HttpFields form;    // of a body sent as application/x-www-form-urlencoded, decoded
    HttpFields headers; // every header line
    std::string peer;   // the socket's peer address: "192.0.2.7", "2001:db8::7"
    std::string id;     // of this request in the service\'s logs

    // How often a parameter is given in the query and the form together, and its first value.
    std::size_t ParamCount(std::string_view name) const;
    std::string Param(std::string_view name) const;
    // The value of every line of a header, in order (names compared ignoring case).
    std::vector<std::string> HeaderValues(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    HttpFields headers;
    std::string body;

    // Sets a header, replacing a line of the same name.
    void SetHeader(std::string_view name, std::string value);
    void SetContent(std::string content, std::string contentType);
};

// Whether a request's body has one length beyond doubt (RFC 9112, section 6): 0 when
// it has; 400 for both Content-Length and Transfer-Encoding or differing lengths,
// 501 for a transfer coding other than chunked. The bytes after such a request could
// be read as a request of their own, so its connection must close.
int FramingFault(const HttpRequest &request);

// The fields of a query or an application/x-www-form-urlencoded body: `+` is a space,
// %HH a byte; a name without `=` has an empty value.
HttpFields ParseUrlEncoded(std::string_view text);

} // namespace mirelo::ranking
