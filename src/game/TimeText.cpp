#include "TimeText.h"

#include "platform/Translation.h"

#include <string>

namespace mirelo::game {

std::u16string DecimalText(std::int64_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

std::u16string FormatTime(std::int32_t ms) {
    const std::int64_t t = ms;
    return platform::TrFormat(
        // TRANSLATORS: a time: {h} hours (may pass 24), {m} minutes, {s} seconds,
        // {ms} milliseconds; {m:02} is the number padded with zeros to two digits.
        u"{h} 時間 {m} 分 {s} 秒 {ms}",
        {{u"h", t / 3'600'000}, {u"m", (t / 60'000) % 60}, {u"s", (t / 1000) % 60}, {u"ms", t % 1000}});
}

} // namespace mirelo::game
