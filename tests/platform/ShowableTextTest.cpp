// Outside text (names from the file, paths) shown safely inside messages.
#include "platform/ShowableText.h"

#include <gtest/gtest.h>

namespace mirelo::platform {
namespace {

TEST(ShowableText, MarksEveryCharacterThatWouldActOnTheText) {
    const struct {
        std::u16string raw, shown;
    } cases[] = {
        {u"me\r\n1234:56.789\n\nレベル9\nspoof", u"me〓〓1234:56.789〓〓レベル9〓spoof"},
        {u"\u202Eevil", u"〓evil"},                                    // right-to-left override
        {u"a\u200Eb\u200Fc\u061Cd", u"a〓b〓c〓d"},                    // marks
        {u"\u202A\u202B\u202C\u202D", u"〓〓〓〓"},                    // embeddings and overrides
        {u"\u2066\u2067\u2068\u2069", u"〓〓〓〓"},                    // isolates
        {u"\u2028\u2029", u"〓〓"},                                    // line and paragraph separators
        {std::u16string(u"\0\t\x1B\x7F\x85\x9F", 6), u"〓〓〓〓〓〓"}, // C0, DEL, C1
        {u"x\xD800y", u"x\uFFFDy"},                                    // lone high surrogate
        {u"\xDC00", u"\uFFFD"},                                        // lone low surrogate
        {u"\xDC00\xD800", u"\uFFFD\uFFFD"},                            // a pair in the wrong order
        {u"名前なし", u"名前なし"},                                    // ordinary text stays
        {u"a b\u00A0c", u"a b\u00A0c"},                                // spaces stay
        {u"\U0001F600 \u200D", u"\U0001F600 \u200D"},                  // paired surrogates, joiners stay
        {u"", u""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShowableText(c.raw), c.shown);
        EXPECT_EQ(IsShowableAsIs(c.raw), c.raw == c.shown);
    }
}

} // namespace
} // namespace mirelo::platform
