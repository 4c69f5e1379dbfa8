#pragma once
#include "Process.h"
#include "Window.h"

#include <cstdint>
#include <utility>

namespace mirelo::platform::Misc {

// Exchanges two values in place.
template <typename T>
void Swap(T &a, T &b) {
    T t = std::move(a);
    a = std::move(b);
    b = std::move(t);
}

// Nearest whole number, halves to the even neighbour: the window's measures in
// twips to whole twips or pixels, and the mouse position to a whole pixel. 32 bits
// wide, so a very large screen still centres correctly.
std::int32_t RoundHalfEven(double value);

// Ends the process at once when another instance of the program is running, after
// asking that instance to bring its window forward. Otherwise returns the guard,
// taken or, when no place for it is safe, to be explained before the process ends.
InstanceGuard ExitIfPrevInstance(Process &process);

// Gives the window an inner area of w x h pixels whatever its frame.
void FitClientArea(Window &form, std::int16_t w, std::int16_t h);
// Moves the window to the centre of the screen; size unchanged. A window wider or
// taller than the screen starts at the screen's left or top edge instead.
void CenterForm(Window &form);
void FitAndCenter(Window &form, std::int16_t w, std::int16_t h);

} // namespace mirelo::platform::Misc
