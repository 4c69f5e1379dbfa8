#pragma once
// The pages' texts in the language the browser asks for (Accept-Language): Japanese,
// the service's own, or a language with a catalogue of the text domain
// mirelo-ranking (LOCALEDIR/LANG/LC_MESSAGES/mirelo-ranking.mo, beside the program
// in a build tree, else in the installation's share/locale). Texts to translate
// are marked for xgettext by PageText, PageFormat and PageTextLater (see
// po/ranking/CMakeLists.txt); a template's fields are named in braces, as in the
// game (platform::FillFields).
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelo::ranking {

inline constexpr char kPageTextDomain[] = "mirelo-ranking";
inline constexpr char kSourceLanguage[] = "ja";

// The language of the pages for the values of the Accept-Language header: the one
// the browser prefers most among Japanese and the languages with a catalogue;
// Japanese when it names none of them.
std::string ChoosePageLanguage(const std::vector<std::string> &acceptLanguage);

// Within its lifetime, the pages this thread writes are in the language (a request's).
class PageLanguageScope {
public:
    explicit PageLanguageScope(std::string language);
    ~PageLanguageScope();
    PageLanguageScope(const PageLanguageScope &) = delete;
    PageLanguageScope &operator=(const PageLanguageScope &) = delete;

private:
    std::string previous_;
};

// The language of the pages this thread writes now, as its catalogue is named
// ("pt_BR"): Japanese outside a scope.
const std::string &PageLanguage();
// The same as HTML and HTTP name it ("pt-BR").
std::string PageLanguageTag();

// The text in the pages' language.
std::string PageText(std::string_view source);

// Marks a source text kept in a constant; PageText translates it where it is used.
constexpr std::string_view PageTextLater(std::string_view source) { return source; }

// The translated template with its fields filled; names and values in UTF-8.
std::string PageFormat(std::string_view source, std::initializer_list<std::pair<std::string_view, std::string>> fields);

} // namespace mirelo::ranking
