#include "Translation.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>
#include <optional>

namespace mirelo::platform {

namespace {

// Set once at start-up, before the first text is shown.
bool translating = false;

std::string ToUtf8(std::u16string_view text) {
    const std::u8string utf8 = std::filesystem::path(text).u8string();
    return {utf8.begin(), utf8.end()};
}

std::u16string FromUtf8(std::string_view text) {
    try {
        return std::filesystem::path(std::u8string(text.begin(), text.end())).u16string();
    } catch (const std::exception &) {
        return {}; // a broken catalogue: the caller falls back to the source text
    }
}

const TextField *FindField(std::span<const TextField> fields, std::u16string_view name) {
    for (const TextField &field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

// The zero padding a place asks for: none for "", N for "0N"; nothing for any
// other format, which then stays as written.
std::optional<std::size_t> ZeroPadding(std::u16string_view format) {
    if (format.empty()) return 0;
    if (format.size() < 2 || format.size() > 3 || format[0] != u'0') return std::nullopt;
    std::size_t width = 0;
    for (const char16_t c : format.substr(1)) {
        if (c < u'0' || c > u'9') return std::nullopt;
        width = width * 10 + static_cast<std::size_t>(c - u'0');
    }
    return width;
}

std::u16string FieldText(const TextField &field, std::size_t padding) {
    if (const auto *text = std::get_if<std::u16string>(&field.value)) return *text;
    const std::int64_t number = std::get<std::int64_t>(field.value);
    const std::string digits = std::to_string(number < 0 ? -number : number);
    std::u16string text = number < 0 ? u"-" : u"";
    if (digits.size() < padding) text.append(padding - digits.size(), u'0');
    return text.append(digits.begin(), digits.end());
}

// "en" of "en_GB.UTF-8@euro".
std::string_view LanguageOf(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

// Whether the game keeps its own Japanese texts although gettext chose the catalogue
// of `chosen`. Under the C locale it always does: glibc reads LANGUAGE under
// C.UTF-8, unlike under plain C, yet both are the same C locale. Elsewhere it does
// when the player's list of languages (LANGUAGE) names Japanese before the chosen
// language: gettext passes over a language without a catalogue, and Japanese, the
// game's own language, has none, so a Japanese desktop's "ja:en" would get English.
bool KeepsTheGamesOwnTexts(std::string_view chosen) {
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || LanguageOf(messages) == "C" || std::string_view(messages) == "POSIX") return true;
    const char *list = std::getenv("LANGUAGE");
    std::string_view rest(list == nullptr ? "" : list);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view language = LanguageOf(rest.substr(0, colon));
        if (language == "ja") return true;
        if (language == LanguageOf(chosen)) return false;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return false;
}

} // namespace

void StartTranslation(const std::filesystem::path &localeDirectory) {
    std::setlocale(LC_ALL, "");
    bindtextdomain(kTextDomain, localeDirectory.c_str());
    // The catalogue's text as written, whatever the locale's character set.
    bind_textdomain_codeset(kTextDomain, "UTF-8");
    translating = true;
    translating = !KeepsTheGamesOwnTexts(GameLanguage());
}

std::string GameLanguage() {
    // The header of the catalogue gettext chose (the translation of ""), empty when
    // there is none.
    const std::string header = translating ? dgettext(kTextDomain, "") : "";
    constexpr std::string_view kKey = "Language: ";
    const std::size_t at = header.find(kKey);
    if (at == std::string::npos || (at != 0 && header[at - 1] != '\n')) return "ja";
    const std::size_t start = at + kKey.size();
    const std::string code = header.substr(start, header.find('\n', start) - start);
    return code.empty() ? "ja" : code;
}

std::u16string Tr(std::u16string_view source) {
    if (!translating || source.empty()) return std::u16string(source);
    const std::string id = ToUtf8(source);
    const char *text = dgettext(kTextDomain, id.c_str());
    if (text == id.c_str()) return std::u16string(source); // no translation
    std::u16string translated = FromUtf8(text);
    return translated.empty() ? std::u16string(source) : translated;
}

std::u16string FillFields(std::u16string_view pattern, std::span<const TextField> fields) {
    std::u16string text;
    for (std::size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        if ((c == u'{' || c == u'}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            text += c;
            i += 2;
            continue;
        }
        if (c == u'{') {
            if (const std::size_t close = pattern.find(u'}', i); close != std::u16string_view::npos) {
                const std::u16string_view place = pattern.substr(i + 1, close - i - 1);
                const std::size_t colon = place.find(u':');
                const TextField *field = FindField(fields, place.substr(0, colon));
                const auto padding =
                    ZeroPadding(colon == std::u16string_view::npos ? std::u16string_view() : place.substr(colon + 1));
                if (field != nullptr && padding) {
                    text += FieldText(*field, *padding);
                    i = close + 1;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    return text;
}

} // namespace mirelo::platform
