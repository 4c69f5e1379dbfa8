// The fields of a translated template.
#include "platform/Translation.h"

#include <gtest/gtest.h>

#include <string>

namespace mirelo::platform {
namespace {

TEST(FillFields, NamesPaddingBracesAndStrayPlaces) {
    const struct {
        std::u16string_view pattern;
        std::u16string filled;
    } cases[] = {
        {u"{h} 時間 {m} 分", u"1 時間 2 分"},
        {u"{h}:{m:02}:{s:02}.{ms:03}", u"1:02:03.004"},
        {u"{m:02}|{neg:03}|{big:02}", u"02|-007|12345"},
        {u"{name} {name}", u"Taro {x} Taro {x}"}, // a value is not read again as a template
        {u"{{h}} {{ }}", u"{h} { }"},
        {u"{unknown} {h:x} {h:0} {h", u"{unknown} {h:x} {h:0} {h"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FillFields(c.pattern, {{u"h", std::int64_t{1}},
                                         {u"m", std::int64_t{2}},
                                         {u"s", std::int64_t{3}},
                                         {u"ms", std::int64_t{4}},
                                         {u"neg", std::int64_t{-7}},
                                         {u"big", std::int64_t{12345}},
                                         {u"name", u"Taro {x}"}}),
                  c.filled)
            << std::string(c.pattern.begin(), c.pattern.end());
}

TEST(Tr, GivesTheSourceTextUntilTranslationStarts) {
    // No test of this binary but the locale ones starts it.
    EXPECT_EQ(Tr(u"ルール説明"), u"ルール説明");
    EXPECT_EQ(GameLanguage(), "ja");
}

} // namespace
} // namespace mirelo::platform
