// A request's fields as the handlers see them.
#include "http/HttpExchange.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

TEST(HttpExchange, UrlEncodedFieldsAreDecodedInOrder) {
    struct Case {
        std::string text;
        HttpFields fields;
    };
    for (const Case &c : {
             // A '+' decodes to a space, and %E3%81%82 decodes to the three UTF-8 bytes of one
             // character. A key without '=' gets an empty value, empty pairs between '&' are
             // dropped, and repeated keys stay in order. A '%' that is not followed by two hex
             // digits is kept as it is, while a '+' after it still becomes a space.
             Case{"mode=regist&name=a+b%E3%81%82", {{"mode", "regist"}, {"name", "a b\u3042"}}},
             Case{"name=&token", {{"name", ""}, {"token", ""}}}, Case{"a=1&&a=2&", {{"a", "1"}, {"a", "2"}}},
             Case{"n=%2B%26%3D%00x", {{"n", std::string("+&=\0x", 5)}}},
             Case{"n=%zz%4", {{"n", "%zz%4"}}}, // not an escape: kept as it is
             Case{"n=%+1% 1%-1", {{"n", "% 1% 1%-1"}}},
             Case{std::string("n=a\0b&m=%", 9), {{"n", std::string("a\0b", 3)}, {"m", "%"}}}, // a raw NUL stays
         })
        EXPECT_EQ(ParseUrlEncoded(c.text), c.fields) << c.text;

    HttpRequest request;
    request.query = {{"mode", "view"}};
    request.form = ParseUrlEncoded("mode=regist&name=x");
    request.headers = {{"X-Forwarded-For", "a"}, {"x-forwarded-for", "b"}};
    // ParamCount counts the query and the form together, so a mode in each gives 2.
    EXPECT_EQ(request.ParamCount("mode"), 2u); // query and form together, as one
    EXPECT_EQ(request.Param("name"), "x");
    // Header names match in any letter case, and every value comes back in the order the headers
    // were given.
    EXPECT_EQ(request.HeaderValues("X-FORWARDED-FOR"), (std::vector<std::string>{"a", "b"}));
}

TEST(HttpExchange, ABodyLengthInDoubtIsAFramingFault) {
    struct Case {
        HttpFields headers;
        int fault;
    };
    for (const Case &c : {
             // Content-Length may repeat only with the same value. A conflicting length, or a
             // length together with Transfer-Encoding, gives 400. Any Transfer-Encoding other than
             // a single "chunked" (trimmed, in any case) gives 501, and that includes "chunked"
             // sent twice.
             Case{{{"Content-Length", "11"}}, 0}, Case{{{"Transfer-Encoding", " Chunked "}}, 0},
             Case{{{"Content-Length", "11"}, {"content-length", "11"}}, 0}, // the same length twice
             Case{{{"Content-Length", "11"}, {"Content-Length", "5"}}, 400},
             Case{{{"Content-Length", "11"}, {"Transfer-Encoding", "chunked"}}, 400},
             Case{{{"Transfer-Encoding", "chunked, gzip"}}, 501}, Case{{{"Transfer-Encoding", "gzip"}}, 501},
             Case{{{"Transfer-Encoding", "chunked"}, {"Transfer-Encoding", "chunked"}}, 501},
             Case{{{"TE", "chunked, gzip"}}, 0}, // what the client accepts, not what it sends
         }) {
        HttpRequest request;
        request.headers = c.headers;
        // The failure message shows only the first header of the case.
        EXPECT_EQ(FramingFault(request), c.fault) << c.headers.front().first << ": " << c.headers.front().second;
    }
}

} // namespace
} // namespace mirelo::ranking
