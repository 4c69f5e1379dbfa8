#pragma once
#include <string_view>

namespace mirelo::game {

// The rules box: four lines with an empty line before the last, no final line feed.
inline constexpr std::u16string_view kRulesText = u"パネルを２枚開いて、\n"
                                                  u"同じ絵だったら開いたまま、\n"
                                                  u"違う絵だったら元に戻します。\n"
                                                  u"\n"
                                                  u"全部のパネルを開いたらクリアです。";
inline constexpr std::u16string_view kRulesTitle = u"ルール説明";

// The About dialog's caption follows the program's title; its version line
// precedes the version numbers.
inline constexpr std::u16string_view kAboutCaptionSuffix = u"のﾊﾞｰｼﾞｮﾝ情報";
inline constexpr std::u16string_view kAboutVersionPrefix = u"ﾊﾞｰｼﾞｮﾝ ";

} // namespace mirelo::game
