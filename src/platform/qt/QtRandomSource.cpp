/*
 * Draws numbers from QRandomGenerator in batches of 64 and hands them out one at a time through
 * Next. A reseed throws away whatever is left of the current batch.
 */
#include "QtRandomSource.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace mirelo::platform::qt {

void QtRandomSource::ReseedFromClock() {
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto wall = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Each 64-bit clock count is split into its low and high halves, which gives four seed words.
    const std::array<quint32, 4> seeds{quint32(now), quint32(now >> 32), quint32(wall), quint32(wall >> 32)};
    generator_ = QRandomGenerator(seeds.data(), static_cast<qsizetype>(seeds.size()));
    next_ = drawn_.size(); // nothing drawn from the old seed is used
}

void QtRandomSource::DrawMore() {
    generator_.fillRange(drawn_.data(), static_cast<qsizetype>(drawn_.size()));
    next_ = 0;
}

} // namespace mirelo::platform::qt
