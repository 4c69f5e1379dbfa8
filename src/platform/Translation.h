#pragma once
// The game's texts in the player's language, through gettext. The game's own
// Japanese texts are the source texts (the msgids); a language without a catalogue,
// and the C and POSIX locales, get them unchanged.
//
// Texts to translate are marked for xgettext by the keywords Tr, TrFormat and
// TrLater (see po/ExtractTexts.cmake); a comment starting "TRANSLATORS:" right before
// the text goes to the translators. A template's fields are named in braces; a
// translation may use the fields of its source text and those its comment names
// (the catalogue test checks it).
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace mirelo::platform {

// The catalogues' text domain: LOCALEDIR/LANG/LC_MESSAGES/mirelo.mo.
inline constexpr char kTextDomain[] = "mirelo";

// Chooses the language as gettext does (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and
// opens the catalogues under the folder. Until it is called, every text stays the
// source text, as in the tests.
void StartTranslation(const std::filesystem::path &localeDirectory);

// The language the game speaks: the code of the catalogue in use ("en"), or "ja"
// for the game's own texts. Qt's own texts (standard buttons) follow it.
std::string GameLanguage();

// The text in the game's language.
std::u16string Tr(std::u16string_view source);

// Marks a source text kept in a constant for the catalogue; Tr translates it where
// it is shown.
constexpr std::u16string_view TrLater(std::u16string_view source) { return source; }

// One field of a template: a text, or a number written in decimal.
struct TextField {
    std::u16string_view name;
    std::variant<std::u16string, std::int64_t> value;
};

// Fills the fields of a template: "{name}" takes the field's value, "{name:0N}" a
// number padded with zeros to N digits, "{{" and "}}" are literal braces. A field
// the template does not name is left out; a place naming no field stays as written.
std::u16string FillFields(std::u16string_view pattern, std::span<const TextField> fields);
inline std::u16string FillFields(std::u16string_view pattern, std::initializer_list<TextField> fields) {
    return FillFields(pattern, std::span(fields.begin(), fields.size()));
}

// The translated template, filled.
inline std::u16string TrFormat(std::u16string_view source, std::initializer_list<TextField> fields) {
    return FillFields(Tr(source), fields);
}

} // namespace mirelo::platform
