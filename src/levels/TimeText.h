#pragma once
#include "platform/Translation.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mirelo::levels {

// The template of a time, for platform::TrFormat.
// TRANSLATORS: a time: {h} hours (may pass 24), {m} minutes, {s} seconds, {ms}
// milliseconds; {m:02} is the number padded with zeros to two digits.
inline constexpr std::u16string_view kTimeFormat = platform::TrLater(u"{h} 時間 {m} 分 {s} 秒 {ms}");

// "H 時間 M 分 S 秒 mmm" in Japanese: hours are not reduced modulo 24, no number is
// padded. Other languages write it as their catalogue says.
std::u16string FormatTime(std::int32_t ms);
// The time written by a translation of kTimeFormat (the ranking service's pages).
std::u16string FormatTime(std::int32_t ms, std::u16string_view format);

} // namespace mirelo::levels
