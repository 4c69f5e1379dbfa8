// The names a player may register: readable text, normalized, within the file's limit.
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

TEST(NameRules, NormalizedTrimmedNamesOrTheirFault) {
    struct Case {
        std::string typed;
        std::variant<std::string, NameFault> result;
    };
    const std::string tags = "\U000E0041\U000E0042\U000E007F";
    const std::vector<Case> cases = {
        {"山田太郎", std::string("山田太郎")},
        {"  山田 太郎\t", std::string("山田 太郎")},                             // blanks inside stay
        {"\u3000名前\u2000\u00A0", std::string("名前")},                         // every kind of white space
        {"\u200B\uFEFF名前\u2060\u00AD", std::string("名前")},                   // default-ignorables at the ends
        {"Jose\u0301", std::string("Jos\u00E9")},                                // NFC: one code point
        {"<script>alert(1)</script>", std::string("<script>alert(1)</script>")}, // escaped when shown
        {"a\u200Db", std::string("a\u200Db")},                                   // a joiner inside stays
        {"👨\u200D👩\u200D👧", std::string("👨\u200D👩\u200D👧")},                     // an emoji sequence
        {"\u0915\u094D\u0937\u093F", std::string("\u0915\u094D\u0937\u093F")}, // क्षि: conjunct and vowel sign
        {"e\u0301\u0302\u0303", std::string("\u00E9\u0302\u0303")},            // three marks on one base
        {"", NameFault::Empty},
        {" \t\u3000 ", NameFault::Empty},
        {"\u2000", NameFault::Empty}, // as spaces alone
        // The names that showed as blank rows.
        {"\u200B", NameFault::Invisible},
        {"\uFEFF", NameFault::Invisible},
        {"\u2060", NameFault::Invisible},
        {"\u3164", NameFault::Invisible},
        {"\u115F\u1160", NameFault::Invisible},
        {"\uFFA0", NameFault::Invisible},
        {"\u2800", NameFault::Invisible},
        {"\u00AD", NameFault::Invisible},
        {tags, NameFault::Invisible},
        {"\u0301", NameFault::Invisible}, // a mark with nothing to sit on
        {"a" + Repeat("\u0301", 120), NameFault::StackedMarks},
        {"e\u0301\u0302\u0303\u0304", std::string("\u00E9\u0302\u0303\u0304")}, // counted once composed
        {"x\u0301\u0302\u0303\u0304", NameFault::StackedMarks},
        {"x\u0301\u200D\u0302\u0303\u0304", NameFault::StackedMarks}, // a joiner does not start a new base
        {"a\nb", NameFault::Control},
        {"a\rb", NameFault::Control},
        {std::string("a\0b", 3), NameFault::Control},
        {"a\x7f"
         "b",
         NameFault::Control},
        {"a\xc2\x85"
         "b",
         NameFault::Control}, // NEL, a C1 control (white space, so trimmed at an end)
        {"a\xe2\x80\xa8"
         "b",
         NameFault::Control}, // the line separator
        {"a\uE000", NameFault::PrivateUse},
        {"a\U000F0000", NameFault::PrivateUse},
        {"a\u0378", NameFault::Unassigned},
        {"a\uFFFF", NameFault::Unassigned}, // a noncharacter
        {"a\u202Eb", NameFault::BidiFormatting},
        {"a\u2066b\u2069", NameFault::BidiFormatting},
        {"a\u200Fb", NameFault::BidiFormatting},
        {"\xff", NameFault::NotText},
        {"\xc0\xaf", NameFault::NotText},      // an overlong '/'
        {"a\xed\xa0\x80", NameFault::NotText}, // a surrogate
        {"\xe5\x90", NameFault::NotText},      // cut short
        {Repeat("a", 127), Repeat("a", 127)},
        {Repeat("a", 128), NameFault::TooLong},
        {Repeat("名", 127), Repeat("名", 127)}, // one unit each, three bytes each
        {Repeat("名", 128), NameFault::TooLong},
        {Repeat("😀", 63) + "a", Repeat("😀", 63) + "a"},  // two units each: 127
        {Repeat("😀", 64), NameFault::TooLong},           // 128 units
        {Repeat("e\u0301", 127), Repeat("\u00E9", 127)}, // 254 units typed, 127 stored
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckName(c.typed), c.result) << c.typed;
}

TEST(NameRules, EveryFaultHasOneSentenceAndNormalizingKeepsWhatTheRulesRefuse) {
    for (int fault = static_cast<int>(NameFault::NotText); fault <= static_cast<int>(NameFault::TooLong); ++fault) {
        const std::string sentence = NameFaultSentence(static_cast<NameFault>(fault));
        EXPECT_TRUE(sentence.ends_with("。")) << fault;
        EXPECT_EQ(sentence.find("。"), sentence.size() - std::string("。").size()) << sentence;
    }
    EXPECT_EQ(NormalizeName(" Jose\u0301\u200B"), "Jos\u00E9");
    EXPECT_EQ(NormalizeName("\u200B"), "");
    EXPECT_EQ(NormalizeName("a\u202Eb"), "a\u202Eb");
    EXPECT_EQ(NormalizeName("\xff"), std::nullopt);
}

} // namespace
} // namespace mirelo::ranking
