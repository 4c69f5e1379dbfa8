#pragma once
#include <string>
#include <string_view>

namespace mirelo::platform {

// Shown in place of a character that would act on the text around it instead of
// showing: the geta mark, the usual Japanese stand-in for a character that cannot
// be shown.
inline constexpr char16_t kHiddenCharacterMark = u'\u3013';
inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

// Control characters (C0, DEL, C1), the line and paragraph separators, and the
// bidirectional formatting characters (marks, embeddings, overrides, isolates):
// each can move, hide or break the text that follows it.
bool IsFormattingCharacter(char32_t c);

// Outside text (a name from the file, a path) as it can be shown safely inside a
// message: every formatting character becomes kHiddenCharacterMark, line feeds
// included, and every unpaired surrogate kReplacementCharacter; all else is kept.
std::u16string ShowableText(std::u16string_view text);

// Whether the text holds neither formatting characters nor unpaired surrogates, so
// that it shows exactly as it is.
bool IsShowableAsIs(std::u16string_view text);

} // namespace mirelo::platform
