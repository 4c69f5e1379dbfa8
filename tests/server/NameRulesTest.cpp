// The names a player may register.
#include "NameRules.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

std::string Repeat(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(NameRules, TrimmedNamesUpTo127Utf16CodeUnits) {
    struct Case {
        std::string typed;
        std::variant<std::string, NameFault> result;
    };
    const std::vector<Case> cases = {
        {"山田太郎", std::string("山田太郎")},
        {"  山田 太郎\t", std::string("山田 太郎")},                             // blanks inside stay
        {"\u3000名前\u3000", std::string("名前")},                               // the ideographic blank too
        {"<script>alert(1)</script>", std::string("<script>alert(1)</script>")}, // escaped when shown
        {"", NameFault::Empty},
        {" \t\u3000 ", NameFault::Empty},
        {Repeat("a", 127), Repeat("a", 127)},
        {Repeat("a", 128), NameFault::TooLong},
        {Repeat("名", 127), Repeat("名", 127)}, // one unit each, three bytes each
        {Repeat("名", 128), NameFault::TooLong},
        {Repeat("😀", 63) + "a", Repeat("😀", 63) + "a"}, // two units each: 127
        {Repeat("😀", 64), NameFault::TooLong},          // 128 units
        {"a\nb", NameFault::BadCharacter},
        {"a\rb", NameFault::BadCharacter},
        {std::string("a\0b", 3), NameFault::BadCharacter},
        {"a\x7f", NameFault::BadCharacter},
        {"a\xc2\x85", NameFault::BadCharacter},     // NEL, a C1 control
        {"a\xe2\x80\xa8", NameFault::BadCharacter}, // the line separator
        {"a\u202Eb", NameFault::BadCharacter},      // a right-to-left override
        {"\xff", NameFault::BadCharacter},          // not UTF-8
        {"\xc0\xaf", NameFault::BadCharacter},      // an overlong '/'
        {"\xed\xa0\x80", NameFault::BadCharacter},  // a surrogate
        {"\xe5\x90", NameFault::BadCharacter},      // cut short
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckName(c.typed), c.result) << c.typed;
}

} // namespace
} // namespace mirelo::ranking
