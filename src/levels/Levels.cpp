#include "Levels.h"

#include <stdexcept>

namespace mirelo::levels {

namespace {
constexpr std::string_view kIdWord = "mrlo";

void CheckEntry(std::int16_t Index) {
    if (Index < 0 || Index > kTotalEntry) throw std::out_of_range("no such time report entry");
}
} // namespace

// Captions of the levels double as the captions of the time report entries.
std::u16string EntryCaption(std::int16_t Index) {
    CheckEntry(Index);
    return platform::Tr(Index == kTotalEntry ? kTotalCaption : kLevels[static_cast<std::size_t>(Index)].Caption);
}

std::string ReportId(std::int16_t Index) {
    CheckEntry(Index);
    return Index < kTotalEntry ? std::string(kIdWord) + std::to_string(Index + 1) : std::string(kIdWord);
}

} // namespace mirelo::levels
