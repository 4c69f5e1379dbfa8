#pragma once
#include <cstdint>

namespace mirelo::platform {

// The system's millisecond tick count. It is 32 bits wide and wraps around.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() = 0;
};

} // namespace mirelo::platform
