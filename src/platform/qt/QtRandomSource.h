#pragma once
#include "platform/Random.h"

#include <QRandomGenerator>

namespace mirelo::platform::qt {

class QtRandomSource final : public RandomSource {
public:
    QtRandomSource() { ReseedFromClock(); }

    // Seeds from the high-resolution clock, so two reseeds in the same millisecond
    // still give different sequences.
    void ReseedFromClock() override;
    double Next() override { return generator_.generateDouble(); }

private:
    QRandomGenerator generator_;
};

} // namespace mirelo::platform::qt
