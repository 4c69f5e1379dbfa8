#pragma once
#include "platform/Random.h"

#include <QRandomGenerator>

#include <array>
#include <cstddef>

namespace mirelo::platform::qt {

class QtRandomSource final : public RandomSource {
public:
    QtRandomSource() { ReseedFromClock(); }

    // Seeds from the high-resolution clock, so two reseeds in the same millisecond
    // still give different sequences.
    void ReseedFromClock() override;
    double Next() override {
        if (next_ == drawn_.size()) DrawMore();
        // The top 53 bits, as QRandomGenerator::generateDouble takes them.
        return static_cast<double>(drawn_[next_++] >> 11) * 0x1.0p-53;
    }

private:
    // A deal takes hundreds of numbers: drawn a batch at a time, they cost one call
    // into the generator per batch instead of one per number.
    void DrawMore();

    QRandomGenerator generator_;
    std::array<quint64, 64> drawn_{};
    std::size_t next_ = drawn_.size();
};

} // namespace mirelo::platform::qt
