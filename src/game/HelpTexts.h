#pragma once
#include "platform/Translation.h"

#include <string_view>

namespace mirelo::game {

// The rules box: four lines with an empty line before the last, no final line feed.
// Source texts, shown through platform::Tr.
inline constexpr std::u16string_view kRulesText = platform::TrLater(u"パネルを２枚開いて、\n"
                                                                    "同じ絵だったら開いたまま、\n"
                                                                    "違う絵だったら元に戻します。\n"
                                                                    "\n"
                                                                    "全部のパネルを開いたらクリアです。");
inline constexpr std::u16string_view kRulesTitle = platform::TrLater(u"ルール説明");

// The About dialog's caption names the program's title; its version line gives the
// version numbers. Templates for platform::TrFormat.
// TRANSLATORS: the About dialog's caption; {title} is the program's title.
inline constexpr std::u16string_view kAboutCaption = platform::TrLater(u"{title}のﾊﾞｰｼﾞｮﾝ情報");
// TRANSLATORS: the About dialog's version line.
inline constexpr std::u16string_view kAboutVersion = platform::TrLater(u"ﾊﾞｰｼﾞｮﾝ {major}.{minor}.{revision}");

} // namespace mirelo::game
