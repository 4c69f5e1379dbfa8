// The pages' language: the choice by Accept-Language, the catalogues and the templates.
// The English catalogue is built beside the test program, as beside the service.
#include "text/PageText.h"
#include "TempDir.h"
#include "text/MoCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>

namespace mirelo::ranking {
namespace {

// Each case pairs the Accept-Language header lines with the tag that must be chosen. An empty
// list, languages with no catalogue, q=0, a wildcard and an unreadable q all fall back to "ja". A
// higher q wins over the order of writing, as "en;q=0.5, ja;q=0.9" choosing "ja" shows.
TEST(PageLanguage, FollowsTheBrowsersPreferenceAmongTheCatalogues) {
    const struct {
        std::vector<std::string> header;
        std::string language;
    } cases[] = {
        {{}, "ja"},
        {{"en"}, "en"},
        {{"en-US,en;q=0.9"}, "en"},
        {{"EN-gb"}, "en"},
        {{"ja,en;q=0.8"}, "ja"},
        {{"ja-JP"}, "ja"},
        {{"en;q=0.5, ja;q=0.9"}, "ja"},
        {{"fr-FR,fr;q=0.9,en;q=0.8,ja;q=0.7"}, "en"}, // no French catalogue: the next one
        {{"fr", "de"}, "ja"},                         // none of them: the service's own
        {{"en;q=0"}, "ja"},                           // "not English"
        {{"*"}, "ja"},
        {{"de;q=0.9", "en"}, "en"}, // every header line counts
        {{"en;q=abc"}, "ja"},
        {{" , ;q=1, en"}, "en"},
    };
    // The failure message shows only the first header line, or nothing for the case with no header
    // at all.
    for (const auto &c : cases)
        EXPECT_EQ(ChoosePageLanguage(c.header), c.language) << (c.header.empty() ? "" : c.header[0]);
}

// PageLanguageScope sets the page language for as long as it lives. Scopes nest, and leaving the
// inner one brings back the outer language, as the check right after the inner block shows.
TEST(PageLanguage, TranslatesWithinItsScopeOnly) {
    EXPECT_EQ(PageText("エラー"), "エラー");
    {
        const PageLanguageScope english("en");
        EXPECT_EQ(PageLanguageTag(), "en");
        EXPECT_EQ(PageText("エラー"), "Error");
        EXPECT_EQ(PageText("a text with no translation"), "a text with no translation");
        // Both the template and its placeholder are used: the English template is looked up by the
        // Japanese one and then filled, so its word order differs.
        EXPECT_EQ(PageFormat("{caption}のランキング", {{"caption", "Easy"}}), "Ranking: Easy");
        {
            // A tag with no catalogue leaves every text as it is for the life of this scope.
            const PageLanguageScope unknown("xx");
            EXPECT_EQ(PageText("エラー"), "エラー");
        }
        EXPECT_EQ(PageText("エラー"), "Error");
    }
    // Outside every scope the language is the service's own, "ja", and templates are filled
    // untranslated.
    EXPECT_EQ(PageLanguage(), "ja");
    EXPECT_EQ(PageFormat("{caption}のランキング", {{"caption", "初級"}}), "初級のランキング");
}

// An empty file, a header cut short, a header followed by too few bytes and plain text must all
// read as no catalogue. So must a path where the file no longer exists.
TEST(MoCatalogue, RefusesWhatIsNotACatalogue) {
    const test::TempDir folder;
    const std::filesystem::path file = folder / "catalogue.mo";
    for (const std::string &bytes : {std::string(), std::string("\xde\x12\x04\x95", 4),
                                     std::string("\xde\x12\x04\x95\0\0\0\0\x01\0\0\0\xff\xff\0\0\0\0\0\0", 20),
                                     std::string("not a catalogue at all")}) {
        // The temporary ofstream is closed at the end of the statement, so Read sees every byte
        // written.
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_FALSE(MoCatalogue::Read(file)) << bytes.size();
    }
    // After the removal the path names nothing, and Read must still give no catalogue rather than
    // fail otherwise.
    std::filesystem::remove(file);
    EXPECT_FALSE(MoCatalogue::Read(file));
}

} // namespace
} // namespace mirelo::ranking
