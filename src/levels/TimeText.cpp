/*
 * Splits milliseconds into hours, minutes, seconds and milliseconds for a time template,
 * translated by default. 3,723,004 gives h 1, m 2, s 3, ms 4.
 */
#include "TimeText.h"

namespace mirelo::levels {

std::u16string FormatTime(std::int32_t ms, std::u16string_view format) {
    const std::int64_t t = ms;
    return platform::FillFields(
        format, {{u"h", t / 3'600'000}, {u"m", (t / 60'000) % 60}, {u"s", (t / 1000) % 60}, {u"ms", t % 1000}});
}

std::u16string FormatTime(std::int32_t ms) { return FormatTime(ms, platform::Tr(kTimeFormat)); }

} // namespace mirelo::levels
