// The names a player may register: readable text, normalized, within the file's limit.
#include "rules/NameRules.h"
#include "NameTables.h"
#include "text/PageText.h"

#include <gtest/gtest.h>

#include <set>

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
        {"  山田 太郎 ", std::string("山田 太郎")},                              // blanks inside stay
        {"\u3000名前\u2000\u00A0", std::string("名前")},                         // every kind of white space
        {"\u200B\uFEFF名前\u2060\u00AD", std::string("名前")},                   // default-ignorables at the ends
        {"Jose\u0301", std::string("Jos\u00E9")},                                // NFC: one code point
        {"<script>alert(1)</script>", std::string("<script>alert(1)</script>")}, // escaped when shown
        {"a\u200Db", NameFault::HiddenFormat},                                   // a joiner no script needs
        {"👨\u200D👩\u200D👧", std::string("👨\u200D👩\u200D👧")},                     // an emoji sequence
        {"\u0915\u094D\u0937\u093F", std::string("\u0915\u094D\u0937\u093F")}, // क्षि: conjunct and vowel sign
        {"e\u0301\u0302\u0303", std::string("\u00E9\u0302\u0303")},            // three marks on one base
        {"", NameFault::Empty},
        {" \u3000 ", NameFault::Empty},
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
        {std::string("名前\0", 7), NameFault::Control}, // at an end too: refused, never cut
        {"名前\t", NameFault::Control},
        {" \t ", NameFault::Control},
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
    std::set<std::string> english;
    for (int fault = static_cast<int>(NameFault::NotText); fault <= static_cast<int>(NameFault::LooksLikeAnother);
         ++fault) {
        const std::string sentence = NameFaultSentence(static_cast<NameFault>(fault));
        EXPECT_TRUE(sentence.ends_with("。")) << fault;
        EXPECT_EQ(sentence.find("。"), sentence.size() - std::string("。").size()) << sentence;
        // On an English page, English: no byte of a Japanese character's (E3 to E9 lead them).
        const PageLanguageScope scope("en");
        const std::string translated = NameFaultSentence(static_cast<NameFault>(fault));
        EXPECT_TRUE(translated.ends_with(".")) << translated;
        EXPECT_EQ(translated.find_first_of("\xe3\xe4\xe5\xe6\xe7\xe8\xe9\xef"), std::string::npos) << translated;
        english.insert(translated);
    }
    EXPECT_EQ(english.size(), std::size_t(NameFault::LooksLikeAnother) - std::size_t(NameFault::NotText) + 1);
    EXPECT_EQ(NameFaultSentence(NameFault::TooLong), "名前は 127 文字までにしてください。");
    {
        const PageLanguageScope scope("en");
        EXPECT_EQ(NameFaultSentence(NameFault::TooLong), "Please keep the name to 127 characters or fewer.");
    }
    EXPECT_EQ(NormalizeName(" Jose\u0301\u200B"), "Jos\u00E9");
    EXPECT_EQ(NormalizeName("\u200B"), "");
    EXPECT_EQ(NormalizeName("a\u202Eb"), "a\u202Eb");
    EXPECT_EQ(NormalizeName("\xff"), std::nullopt);
}

// Every real name of the table passes every rule, stored as its NFC form: no mark,
// selector, tag or joiner lost.
TEST(NameRules, RealNamesOfEveryWritingAreKeptAsWritten) {
    for (const auto &name : testing::RealNames())
        EXPECT_EQ(CheckName(name.typed), (std::variant<std::string, NameFault>(name.stored))) << name.writing;
}

// Trimming takes whole clusters that show nothing, and only those.
TEST(NameRules, TrimmingKeepsWhatBelongsToAVisibleCluster) {
    struct Case {
        std::string typed;
        std::string stored;
    };
    for (const Case &c : {
             Case{"\u200B渡邉\U000E0102\u2060", "渡邉\U000E0102"}, Case{" ❤\uFE0F ", "❤\uFE0F"},
             Case{"\u00AD👍🏽\u200B", "👍🏽"},
             Case{"\U000E0041\U000E007F名前", "名前"}, // tags with nothing to belong to
         })
        EXPECT_EQ(NormalizeName(c.typed), c.stored) << c.typed;
}

// Each look-alike of "Taro" is refused by the rules, or passes them with the key of
// "Taro" (which the board refuses); the real names keep keys of their own.
TEST(NameRules, LookalikesAreRefusedOrShareTheKeyOfTheNameTheyImitate) {
    const std::string taro = LookalikeKey("Taro");
    for (const auto &lookalike : testing::TaroLookalikes()) {
        const auto checked = CheckName(lookalike.typed);
        if (lookalike.fault == NameFault::LooksLikeAnother) {
            ASSERT_TRUE(std::holds_alternative<std::string>(checked)) << lookalike.how;
            EXPECT_EQ(LookalikeKey(std::get<std::string>(checked)), taro) << lookalike.how;
        } else {
            EXPECT_EQ(checked, (std::variant<std::string, NameFault>(lookalike.fault))) << lookalike.how;
        }
    }
    std::set<std::string> keys{taro};
    for (const auto &name : testing::RealNames())
        keys.insert(LookalikeKey(name.stored));
    EXPECT_EQ(keys.size(), testing::RealNames().size() + 1);
    EXPECT_NE(LookalikeKey("Hanako"), taro);
    EXPECT_EQ(LookalikeKey("タロウ"), LookalikeKey("夕口ウ")); // katakana ta and ro, kanji yuu and kuchi
    EXPECT_EQ(LookalikeKey("❤"), LookalikeKey("❤\uFE0F"));
}

TEST(NameRules, ScriptsMixedBeyondModeratelyRestrictiveAndMixedDigits) {
    struct Case {
        std::string typed;
        std::variant<std::string, NameFault> result;
    };
    for (const Case &c : {
             Case{"田中 Hanako はなこ カタカナ", std::string("田中 Hanako はなこ カタカナ")},
             Case{"김 Kim 金", std::string("김 Kim 金")},
             Case{"Somchai สมชาย", std::string("Somchai สมชาย")}, // Latin with one other script
             Case{"Player 4 ★", std::string("Player 4 ★")}, Case{"Ivan Иван", NameFault::MixedScripts},
             Case{"Alpha Αλφα", NameFault::MixedScripts}, Case{"สมชาย ສົມສັກ", NameFault::MixedScripts},
             Case{"\u0967"
                  "2",
                  NameFault::MixedDigits}, // a Devanagari one and an ASCII two
         })
        EXPECT_EQ(CheckName(c.typed), c.result) << c.typed;
}

} // namespace
} // namespace mirelo::ranking
