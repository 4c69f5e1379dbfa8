#include "TimeText.h"

#include <string>

namespace mirelo::game {

std::u16string DecimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

std::u16string FormatTime(std::int32_t ms) {
    const std::int64_t t = ms;
    return DecimalText(t / 3'600'000) + u" 時間 " + DecimalText((t / 60'000) % 60) + u" 分 " +
           DecimalText((t / 1000) % 60) + u" 秒 " + DecimalText(t % 1000);
}

} // namespace mirelo::game
