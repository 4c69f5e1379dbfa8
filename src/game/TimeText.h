#pragma once
#include <cstdint>
#include <string>

namespace mirelo::game {

// "H 時間 M 分 S 秒 mmm" in Japanese: hours are not reduced modulo 24, no number is
// padded. Other languages write it as their catalogue says.
std::u16string FormatTime(std::int32_t ms);

// Plain decimal digits of a number, with a leading "-" for a negative one.
std::u16string DecimalText(std::int64_t value);

} // namespace mirelo::game
