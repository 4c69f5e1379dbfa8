// Escaping of outside values in the pages and in the links.
#include "pages/Html.h"

#include <gtest/gtest.h>

namespace mirelo::ranking {
namespace {

TEST(Html, EveryMarkupAndQuoteCharacterBecomesAReference) {
    EXPECT_EQ(EscapeHtml("<script>alert(1)</script>"), "&lt;script&gt;alert(1)&lt;/script&gt;");
    // Out of a quoted attribute value in either quote, and no entity taken as given.
    EXPECT_EQ(EscapeHtml("\" onfocus='x' &amp;"), "&quot; onfocus=&#39;x&#39; &amp;amp;");
    EXPECT_EQ(EscapeHtml("山田 太郎"), "山田 太郎");
}

TEST(Html, QueryValuesKeepOnlyUnreservedCharacters) {
    EXPECT_EQ(EscapeQueryValue("mrlo1"), "mrlo1");
    EXPECT_EQ(EscapeQueryValue("a&b=c d/?#"), "a%26b%3Dc%20d%2F%3F%23");
    EXPECT_EQ(EscapeQueryValue("名"), "%E5%90%8D");
}

} // namespace
} // namespace mirelo::ranking
