#pragma once
#include "platform/Clock.h"

namespace mirelo::platform::qt {

// Milliseconds of the monotonic clock, cut to 32 bits: it wraps after about 49 days,
// and the difference of two readings stays right across the wrap.
class QtClock final : public Clock {
public:
    std::uint32_t TickCount() override;
};

} // namespace mirelo::platform::qt
