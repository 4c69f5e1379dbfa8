#include "Misc.h"

#include <algorithm>
#include <cmath>

namespace mirelo::platform::Misc {

// std::nearbyint rounds in the current mode, which is halves to even unless changed.
std::int32_t RoundHalfEven(double value) { return static_cast<std::int32_t>(std::nearbyint(value)); }

InstanceGuard ExitIfPrevInstance(Process &process) {
    InstanceGuard guard = process.TakeInstanceGuard();
    if (guard.state == InstanceGuard::State::HeldByOtherInstance) {
        // The player started the game again: show them the one that runs.
        process.AskOtherInstanceToComeForward();
        process.EndNow();
    }
    return guard;
}

void FitClientArea(Window &form, std::int16_t w, std::int16_t h) {
    const double tx = form.TwipsPerPixelX();
    const double ty = form.TwipsPerPixelY();
    // Both frame sizes are measured before anything changes.
    const auto frameW = RoundHalfEven(double(form.OuterWidthTwips()) - double(form.InnerWidthPixels()) * tx);
    const auto frameH = RoundHalfEven(double(form.OuterHeightTwips()) - double(form.InnerHeightPixels()) * ty);
    form.SetOuterWidthTwips(static_cast<float>(w * tx + frameW));
    form.SetOuterHeightTwips(static_cast<float>(h * ty + frameH));
}

namespace {
// Where a window of the given extent starts when centred on a screen that starts
// at screenStart; a window larger than the screen starts with it instead, so that
// its top-left corner (the board's, where a right-click opens the menu) stays on it.
std::int32_t CentredStart(float screenStart, float screenExtent, float windowExtent) {
    const auto centred = RoundHalfEven(double(screenStart) + (double(screenExtent) - double(windowExtent)) / 2.0);
    return std::max(centred, RoundHalfEven(screenStart));
}
} // namespace

void CenterForm(Window &form) {
    // On the primary screen wherever it lies on the desktop.
    const auto x = CentredStart(form.ScreenLeftTwips(), form.ScreenWidthTwips(), form.OuterWidthTwips());
    const auto y = CentredStart(form.ScreenTopTwips(), form.ScreenHeightTwips(), form.OuterHeightTwips());
    form.MoveTwips(static_cast<float>(x), static_cast<float>(y));
}

void FitAndCenter(Window &form, std::int16_t w, std::int16_t h) {
    FitClientArea(form, w, h);
    CenterForm(form);
}

} // namespace mirelo::platform::Misc
