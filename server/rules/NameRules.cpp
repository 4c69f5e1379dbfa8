#include "NameRules.h"

#include "store/BestTimeLayout.h"
#include "text/PageText.h"
#include "text/Utf8.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mirelo::ranking {

namespace {

constexpr UChar32 kZeroWidthJoiner = 0x200D;
constexpr UChar32 kZeroWidthNonJoiner = 0x200C;
constexpr UChar32 kEmojiPresentation = 0xFE0F;
constexpr UChar32 kCancelTag = 0xE007F;
constexpr std::uint8_t kViramaClass = 9;

bool IsIgnorable(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); }

bool ShowsNothing(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) || IsIgnorable(c); }

bool IsControl(UChar32 c) {
    const std::int8_t type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// A mark drawn over or under its base, on top of the others: the kind that stacks.
bool IsStackedMark(UChar32 c) { return u_charType(c) == U_NON_SPACING_MARK && u_getCombiningClass(c) != 0; }

// Letters that draw nothing: the Hangul fillers (default-ignorable as well, named
// here so that no future Unicode version lets them through) and the blank Braille
// pattern.
bool IsBlankLetter(UChar32 c) { return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800; }

// A character that shows something of its own: not a space, not a format, control
// or tag character, not default-ignorable, not a mark (which only adds to a base).
bool IsVisible(UChar32 c) {
    constexpr std::uint32_t kNotShown = U_GC_Z_MASK | U_GC_C_MASK | U_GC_M_MASK;
    return (U_GET_GC_MASK(c) & kNotShown) == 0 && !IsIgnorable(c) && !IsBlankLetter(c);
}

// The fault of a character that cannot stand in a name at all.
std::optional<NameFault> FaultOfCharacter(UChar32 c) {
    if (IsControl(c)) return NameFault::Control;
    switch (u_charType(c)) {
    case U_PRIVATE_USE_CHAR:
        return NameFault::PrivateUse;
    case U_UNASSIGNED:
        return NameFault::Unassigned;
    case U_SURROGATE:
        return NameFault::NotText;
    default:
        break;
    }
    if (u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) return NameFault::BidiFormatting;
    return std::nullopt;
}

std::vector<UChar32> CodePoints(const std::u16string &text) {
    std::vector<UChar32> points;
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, length, c);
        points.push_back(c);
    }
    return points;
}

icu::UnicodeString AsIcu(const std::u16string &text) {
    return icu::UnicodeString(text.data(), static_cast<std::int32_t>(text.size()));
}

std::u16string FromIcu(const icu::UnicodeString &text) {
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::u16string Normalized(const std::u16string &text, bool compatibility) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *form =
        compatibility ? icu::Normalizer2::getNFKCInstance(status) : icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no normalization data");
    const icu::UnicodeString normalized = form->normalize(AsIcu(text), status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot normalize a name");
    return FromIcu(normalized);
}

// The boundaries of the text's grapheme clusters, its ends included. A break
// iterator is not shared between threads: each has its own.
std::vector<std::int32_t> ClusterBoundaries(const std::u16string &text) {
    thread_local const std::unique_ptr<icu::BreakIterator> clusters = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) throw std::runtime_error("ICU has no grapheme cluster rules");
        return made;
    }();
    const icu::UnicodeString icuText = AsIcu(text);
    clusters->setText(icuText);
    std::vector<std::int32_t> boundaries;
    for (std::int32_t at = clusters->first(); at != icu::BreakIterator::DONE; at = clusters->next())
        boundaries.push_back(at);
    return boundaries;
}

bool ClusterShowsNothing(const std::u16string &text, std::int32_t begin, std::int32_t end) {
    for (std::int32_t i = begin; i < end;) {
        UChar32 c = 0;
        U16_NEXT(text.data(), i, end, c);
        if (!ShowsNothing(c)) return false;
    }
    return true;
}

// Whole clusters that show nothing go from both ends; a selector, modifier or tag of
// a cluster that shows stays with it.
std::u16string Trimmed(const std::u16string &text) {
    const std::vector<std::int32_t> boundaries = ClusterBoundaries(text);
    std::size_t first = 0;
    std::size_t last = boundaries.empty() ? 0 : boundaries.size() - 1;
    while (first < last && ClusterShowsNothing(text, boundaries[first], boundaries[first + 1]))
        ++first;
    while (last > first && ClusterShowsNothing(text, boundaries[last - 1], boundaries[last]))
        --last;
    if (first == last) return {};
    return text.substr(static_cast<std::size_t>(boundaries[first]),
                       static_cast<std::size_t>(boundaries[last] - boundaries[first]));
}

// The most stacked marks that follow one base character (or open the text).
int MostStackedMarks(const std::vector<UChar32> &points) {
    int most = 0;
    int run = 0;
    for (const UChar32 c : points) {
        if (IsStackedMark(c))
            most = std::max(most, ++run);
        else if (IsVisible(c))
            run = 0; // a new base; joiners, format characters and class-0 marks carry the run on
    }
    return most;
}

bool IsTagSpec(UChar32 c) { return c >= 0xE0020 && c < kCancelTag; }

std::int32_t JoiningType(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_JOINING_TYPE); }

// The ZWNJ context of IDNA (RFC 5892, appendix A.1): after a virama, or between two
// letters that would join (Persian, Urdu), transparent marks skipped.
bool NonJoinerNeeded(const std::vector<UChar32> &points, std::size_t at) {
    if (at == 0) return false;
    if (u_getCombiningClass(points[at - 1]) == kViramaClass) return true;
    std::size_t before = at;
    while (before > 0 && JoiningType(points[before - 1]) == U_JT_TRANSPARENT)
        --before;
    std::size_t after = at + 1;
    while (after < points.size() && JoiningType(points[after]) == U_JT_TRANSPARENT)
        ++after;
    if (before == 0 || after == points.size()) return false;
    const std::int32_t left = JoiningType(points[before - 1]);
    const std::int32_t right = JoiningType(points[after]);
    return (left == U_JT_LEFT_JOINING || left == U_JT_DUAL_JOINING) &&
           (right == U_JT_RIGHT_JOINING || right == U_JT_DUAL_JOINING);
}

// The ZWJ beside a virama (Indic half forms, Sinhala's ligatures after it; Marathi's
// eyelash ra and Bengali's ya-phala before it), or between two pictographs of an
// emoji ZWJ sequence (their modifiers and selectors skipped).
bool JoinerNeeded(const std::vector<UChar32> &points, std::size_t at) {
    if (at == 0 || at + 1 == points.size()) return false;
    if (u_getCombiningClass(points[at - 1]) == kViramaClass || u_getCombiningClass(points[at + 1]) == kViramaClass)
        return true;
    std::size_t before = at;
    while (before > 0 &&
           (points[before - 1] == kEmojiPresentation || u_hasBinaryProperty(points[before - 1], UCHAR_EMOJI_MODIFIER)))
        --before;
    return before > 0 && u_hasBinaryProperty(points[before - 1], UCHAR_EXTENDED_PICTOGRAPHIC) &&
           u_hasBinaryProperty(points[at + 1], UCHAR_EXTENDED_PICTOGRAPHIC);
}

// A variation selector chooses the glyph of the character before it: the emoji or
// text style of an emoji, an ideograph's variant, a Mongolian letter's form, the
// standardized variants of others.
bool SelectorNeeded(const std::vector<UChar32> &points, std::size_t at) {
    if (at == 0) return false;
    const UChar32 base = points[at - 1];
    const UChar32 selector = points[at];
    if (selector == 0xFE0E || selector == kEmojiPresentation) return u_hasBinaryProperty(base, UCHAR_EMOJI);
    if (selector >= 0xE0100) return u_hasBinaryProperty(base, UCHAR_IDEOGRAPHIC);
    if (selector < 0xFE00) {
        UErrorCode status = U_ZERO_ERROR;
        return uscript_getScript(base, &status) == USCRIPT_MONGOLIAN;
    }
    return IsVisible(base);
}

// Tag characters only as an emoji tag sequence: an emoji, its tags, the cancel tag
// (the flags of England, Scotland, Wales).
bool TagNeeded(const std::vector<UChar32> &points, std::size_t at) {
    std::size_t first = at;
    while (first > 0 && IsTagSpec(points[first - 1]))
        --first;
    if (points[at] == kCancelTag && first == at) return false; // no tag to end
    std::size_t end = at;
    while (end < points.size() && IsTagSpec(points[end]))
        ++end;
    const bool ended = end < points.size() && points[end] == kCancelTag;
    return first > 0 && u_hasBinaryProperty(points[first - 1], UCHAR_EMOJI) && ended;
}

// An invisible character that no script or emoji sequence needs where it stands:
// it would make a name that reads like another one (T + U+200B + aro).
bool HasHiddenFormat(const std::vector<UChar32> &points) {
    for (std::size_t at = 0; at < points.size(); ++at) {
        const UChar32 c = points[at];
        if (!IsIgnorable(c)) continue;
        bool needed = false;
        if (c == kZeroWidthJoiner)
            needed = JoinerNeeded(points, at);
        else if (c == kZeroWidthNonJoiner)
            needed = NonJoinerNeeded(points, at);
        else if (u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR))
            needed = SelectorNeeded(points, at);
        else if (IsTagSpec(c) || c == kCancelTag)
            needed = TagNeeded(points, at);
        if (!needed) return true;
    }
    return false;
}

struct SpoofCheckerClose {
    void operator()(USpoofChecker *checker) const { uspoof_close(checker); }
};

// ICU's spoof checker, configured once; its checks are safe from any thread.
const USpoofChecker &SpoofChecker() {
    static const std::unique_ptr<USpoofChecker, SpoofCheckerClose> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerClose> made(uspoof_open(&status));
        // Only the script and digit checks: the others would refuse emoji and
        // characters outside identifiers, which names may hold.
        uspoof_setChecks(made.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS, &status);
        uspoof_setRestrictionLevel(made.get(), USPOOF_MODERATELY_RESTRICTIVE);
        if (U_FAILURE(status)) throw std::runtime_error("ICU has no spoof checker");
        return made;
    }();
    return *checker;
}

std::optional<NameFault> SpoofFault(const std::u16string &name) {
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t found =
        uspoof_check2(&SpoofChecker(), name.data(), static_cast<std::int32_t>(name.size()), nullptr, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot check a name's scripts");
    if (found & USPOOF_RESTRICTION_LEVEL) return NameFault::MixedScripts;
    if (found & USPOOF_MIXED_NUMBERS) return NameFault::MixedDigits;
    return std::nullopt;
}

std::u16string Skeleton(const std::u16string &text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString skeleton;
    uspoof_getSkeletonUnicodeString(&SpoofChecker(), 0, AsIcu(text), skeleton, &status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU cannot compute a name's skeleton");
    return FromIcu(skeleton);
}

// A Latin small capital as its small letter (ᴛ as t): the skeleton keeps them apart.
UChar32 WithoutSmallCapital(UChar32 c) {
    UErrorCode status = U_ZERO_ERROR;
    if (c < 0x0250 || uscript_getScript(c, &status) != USCRIPT_LATIN) return c;
    std::array<char, 128> name{};
    u_charName(c, U_UNICODE_CHAR_NAME, name.data(), static_cast<std::int32_t>(name.size()), &status);
    constexpr std::string_view kPrefix = "LATIN LETTER SMALL CAPITAL ";
    const std::string_view named(name.data());
    if (U_FAILURE(status) || !named.starts_with(kPrefix)) return c;
    const std::string letter = "LATIN SMALL LETTER " + std::string(named.substr(kPrefix.size()));
    const UChar32 small = u_charFromName(U_UNICODE_CHAR_NAME, letter.c_str(), &status);
    return U_SUCCESS(status) ? small : c;
}

std::u16string Folded(const std::u16string &text) {
    icu::UnicodeString folded;
    for (const UChar32 c : CodePoints(text))
        if (!IsIgnorable(c)) folded.append(WithoutSmallCapital(c));
    return FromIcu(folded.foldCase());
}

// The name normalized and trimmed, under the rules of its characters alone (those
// of the first versions), or its fault.
std::variant<std::u16string, NameFault> CheckedCharacters(std::string_view utf8) {
    const std::optional<std::u16string> typed = Utf8ToUtf16(utf8);
    if (!typed) return NameFault::NotText;
    const std::vector<UChar32> typedPoints = CodePoints(*typed);
    // Anywhere, the ends included: a control character is refused, never cut off.
    if (std::any_of(typedPoints.begin(), typedPoints.end(), IsControl)) return NameFault::Control;
    std::u16string name = Trimmed(Normalized(*typed, false));
    if (name.empty()) {
        const bool onlySpaces = std::all_of(typedPoints.begin(), typedPoints.end(),
                                            [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE); });
        return onlySpaces ? NameFault::Empty : NameFault::Invisible;
    }
    const std::vector<UChar32> points = CodePoints(name);
    for (const UChar32 c : points)
        if (const std::optional<NameFault> fault = FaultOfCharacter(c)) return *fault;
    if (MostStackedMarks(points) > kMostMarksPerBase) return NameFault::StackedMarks;
    if (std::none_of(points.begin(), points.end(), IsVisible)) return NameFault::Invisible;
    if (name.size() > store::besttime::kMaxNameUnits) return NameFault::TooLong;
    return name;
}

} // namespace

std::optional<std::string> NormalizeName(std::string_view utf8) {
    const std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    if (!text) return std::nullopt;
    return Utf16ToUtf8(Trimmed(Normalized(*text, false)));
}

std::optional<NameFault> FaultOfStoredName(std::string_view utf8) {
    const auto checked = CheckedCharacters(utf8);
    if (const NameFault *fault = std::get_if<NameFault>(&checked)) return *fault;
    return std::nullopt;
}

std::variant<std::string, NameFault> CheckName(std::string_view utf8) {
    const auto checked = CheckedCharacters(utf8);
    if (const NameFault *fault = std::get_if<NameFault>(&checked)) return *fault;
    const std::u16string &name = std::get<std::u16string>(checked);
    if (HasHiddenFormat(CodePoints(name))) return NameFault::HiddenFormat;
    if (const std::optional<NameFault> fault = SpoofFault(name)) return *fault;
    return Utf16ToUtf8(name);
}

std::string LookalikeKey(std::string_view utf8) {
    const std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    if (!text) return std::string(utf8);
    return Utf16ToUtf8(Folded(Skeleton(Folded(Skeleton(Normalized(*text, true))))));
}

std::string NameFaultSentence(NameFault fault) {
    switch (fault) {
    case NameFault::NotText:
        return PageText("読み取れない文字が送られたので、名前を入力し直してください。");
    case NameFault::Empty:
        return PageText("名前を入力してください。");
    case NameFault::Invisible:
        return PageText("目に見える文字を含む名前にしてください。");
    case NameFault::Control:
        return PageText("改行や制御文字を名前から取り除いてください。");
    case NameFault::PrivateUse:
        return PageText("外字（私用領域の文字）を名前から取り除いてください。");
    case NameFault::Unassigned:
        return PageText("Unicode で定められていない文字を名前から取り除いてください。");
    case NameFault::BidiFormatting:
        return PageText("文字の向きを変える制御文字を名前から取り除いてください。");
    case NameFault::StackedMarks:
        // TRANSLATORS: {count} is the most combining marks one character may carry (3).
        return PageFormat("一つの文字に重ねる記号（結合文字）は {count} つまでにしてください。",
                          {{"count", std::to_string(kMostMarksPerBase)}});
    case NameFault::TooLong:
        // TRANSLATORS: {count} is the most characters a name may have (127).
        return PageFormat("名前は {count} 文字までにしてください。",
                          {{"count", std::to_string(store::besttime::kMaxNameUnits)}});
    case NameFault::HiddenFormat:
        return PageText("目に見えない文字（ゼロ幅スペースなど）を名前から取り除いてください。");
    case NameFault::MixedScripts:
        return PageText("ラテン文字とキリル文字のように、見分けにくい種類の文字を混ぜない名前にしてください。");
    case NameFault::MixedDigits:
        return PageText("種類の違う数字を混ぜない名前にしてください。");
    case NameFault::LooksLikeAnother:
        return PageText("ランキングにある名前とよく似ているので、別の名前にしてください。");
    }
    return {};
}

} // namespace mirelo::ranking
