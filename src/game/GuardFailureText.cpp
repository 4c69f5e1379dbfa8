#include "GuardFailureText.h"

#include "Utf16.h"
#include "platform/ShowableText.h"

namespace mirelo::game {

std::u16string GuardFailureText(const std::filesystem::path &place) {
    return u"ほかのユーザーのファイルかフォルダーがあるため、このゲームが一つしか動いていないことを確かめられません。"
           u"ベストタイムを守るため、終了します。\n" +
           platform::ShowableText(Utf8ToUtf16(place.string()));
}

} // namespace mirelo::game
