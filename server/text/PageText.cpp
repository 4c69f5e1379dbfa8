/*
 * Chooses the pages' language and translates into it, one language per thread. The catalogues are
 * found once, beside the program, and kept in a static map keyed by their directory's name.
 * ChoosePageLanguage orders the Accept-Language ranges by quality and takes the first that is
 * Japanese or has a catalogue. PageLanguageScope sets a thread_local language and puts the
 * previous one back when it ends, so nested scopes unwind in order. PageText and PageFormat read
 * that language and fall back to the source text when nothing is found.
 */
#include "PageText.h"

#include "MoCatalogue.h"
#include "Utf8.h"
#include "platform/Translation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

namespace mirelo::ranking {

namespace {

using Catalogues = std::map<std::string, MoCatalogue, std::less<>>;

// Each thread starts in Japanese, and a scope on one thread never changes another thread's pages.
thread_local std::string pageLanguage = kSourceLanguage;

// Where the catalogues are: `locale` beside the program (a build tree), else the
// installation's share/locale, found relative to the program.
std::filesystem::path LocaleDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path makes the directory scan below fail without an exception, so every page is
    // then in Japanese.
    if (error) return {};
    const std::filesystem::path directory = program.parent_path();
    if (std::filesystem::is_directory(directory / "locale", error)) return directory / "locale";
    // lexically_normal folds the ".." steps of the relative path.
    return (directory / MIRELO_RANKING_LOCALE_DIR_FROM_PROGRAM).lexically_normal();
}

// Read once, on the first page: every LANG/LC_MESSAGES/mirelo-ranking.mo there is.
const Catalogues &PageCatalogues() {
    // Built once (a function-local static is initialized thread-safely); catalogues added later
    // are seen only after a restart.
    static const Catalogues catalogues = [] {
        Catalogues found;
        std::error_code error;
        // The error_code form ends the scan on an unreadable directory instead of throwing; an
        // entry without a readable catalogue is skipped.
        for (const auto &entry : std::filesystem::directory_iterator(LocaleDirectory(), error)) {
            const auto file = entry.path() / "LC_MESSAGES" / (std::string(kPageTextDomain) + ".mo");
            if (auto catalogue = MoCatalogue::Read(file)) found.emplace(entry.path().filename().string(), *catalogue);
        }
        return found;
    }();
    return catalogues;
}

std::string Trimmed(std::string_view text) {
    // Only spaces and tabs are trimmed.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

struct Wanted {
    std::string tag; // lower case, as "en-us"
    double quality;
};

// The language ranges of the header lines, most wanted first (the order of the
// header among equals); a range with q=0 is not wanted at all.
std::vector<Wanted> WantedLanguages(const std::vector<std::string> &values) {
    std::vector<Wanted> wanted;
    for (const std::string &value : values) {
        std::string_view rest = value;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            // After the last comma rest becomes empty, which ends the loop.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t semicolon = item.find(';');
            std::string tag = Trimmed(item.substr(0, semicolon));
            std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
            double quality = 1;
            if (semicolon != std::string_view::npos) {
                const std::string parameter = Trimmed(item.substr(semicolon + 1));
                if (parameter.starts_with("q=") || parameter.starts_with("Q=")) {
                    try {
                        // stod reads a leading number: "0.8x" gives 0.8, while "x" or a value out
                        // of range throws and counts as not wanted.
                        quality = std::stod(parameter.substr(2));
                    } catch (const std::exception &) {
                        quality = 0;
                    }
                }
            }
            // An empty tag (as between ",,") or a quality of 0 or less is dropped.
            if (!tag.empty() && quality > 0) wanted.push_back({std::move(tag), quality});
        }
    }
    // The sort is stable, so equal qualities keep the header's order: "fr, de;q=0.9, en" gives fr,
    // en, de.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted &a, const Wanted &b) { return a.quality > b.quality; });
    return wanted;
}

} // namespace

std::string ChoosePageLanguage(const std::vector<std::string> &acceptLanguage) {
    const Catalogues &catalogues = PageCatalogues();
    for (const Wanted &wanted : WantedLanguages(acceptLanguage)) {
        const std::string primary = wanted.tag.substr(0, wanted.tag.find('-'));
        // Japanese needs no catalogue: it is the source text.
        if (primary == kSourceLanguage) return kSourceLanguage;
        // "pt-br" is the catalogue pt_BR, else pt.
        if (const std::size_t dash = wanted.tag.find('-'); dash != std::string::npos) {
            std::string region = wanted.tag.substr(dash + 1);
            std::transform(region.begin(), region.end(), region.begin(),
                           [](unsigned char c) { return std::toupper(c); });
            // Only the part after the first dash is upper-cased: "zh-hant-tw" looks for
            // "zh_HANT-TW".
            if (catalogues.contains(primary + "_" + region)) return primary + "_" + region;
        }
        if (catalogues.contains(primary)) return primary;
    }
    return kSourceLanguage;
}

// The thread's current language is moved into previous_ before the new one replaces it.
PageLanguageScope::PageLanguageScope(std::string language) : previous_(std::move(pageLanguage)) {
    pageLanguage = std::move(language);
}

// The restore is right only when scopes end in the reverse order of their start, as objects on the
// stack do.
PageLanguageScope::~PageLanguageScope() { pageLanguage = std::move(previous_); }

const std::string &PageLanguage() { return pageLanguage; }

std::string PageLanguageTag() {
    std::string tag = pageLanguage;
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::string PageText(std::string_view source) {
    if (pageLanguage == kSourceLanguage) return std::string(source);
    const Catalogues &catalogues = PageCatalogues();
    const auto catalogue = catalogues.find(pageLanguage);
    // A language set by a scope but without a catalogue shows the source text.
    if (catalogue == catalogues.end()) return std::string(source);
    const auto translation = catalogue->second.Find(source);
    return translation ? std::string(*translation) : std::string(source);
}

std::string PageFormat(std::string_view source,
                       std::initializer_list<std::pair<std::string_view, std::string>> fields) {
    std::vector<std::u16string> names;
    std::vector<platform::TextField> filled;
    // Reserved first, so push_back never reallocates and moves the strings that the filled entries
    // were built from.
    names.reserve(fields.size());
    for (const auto &[name, value] : fields) {
        names.push_back(Utf8ToUtf16(name).value_or(u""));
        // A name that is not UTF-8 becomes empty, and a value that is not becomes U+FFFD.
        filled.push_back({names.back(), Utf8ToUtf16(value).value_or(u"\uFFFD")});
    }
    // A template whose text is not UTF-8 becomes empty, and so does the page text.
    return Utf16ToUtf8(platform::FillFields(Utf8ToUtf16(PageText(source)).value_or(u""), filled));
}

} // namespace mirelo::ranking
