/*
 * Reads the steady clock's milliseconds since its epoch and keeps only the low 32 bits.
 */
#include "QtClock.h"

#include <chrono>

namespace mirelo::platform::qt {

std::uint32_t QtClock::TickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace mirelo::platform::qt
