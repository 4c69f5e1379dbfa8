#include "GuardFailureText.h"

#include "Utf16.h"
#include "platform/ShowableText.h"
#include "platform/Translation.h"

namespace mirelo::game {

std::u16string GuardFailureText(const std::filesystem::path &place) {
    return platform::TrFormat(
        // TRANSLATORS: the game ends at start-up; {place} is the file or folder that
        // another user owns or can write to.
        u"ほかのユーザーのファイルかフォルダーがあるため、このゲームが一つしか動いていないことを確かめられません。"
        "ベストタイムを守るため、終了します。\n{place}",
        {{u"place", platform::ShowableText(Utf8ToUtf16(place.string()))}});
}

} // namespace mirelo::game
