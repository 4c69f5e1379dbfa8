#include "Misc.h"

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

void CenterForm(Window &form) {
    // On the primary screen wherever it lies on the desktop.
    const auto x = RoundHalfEven(double(form.ScreenLeftTwips()) +
                                 (double(form.ScreenWidthTwips()) - double(form.OuterWidthTwips())) / 2.0);
    const auto y = RoundHalfEven(double(form.ScreenTopTwips()) +
                                 (double(form.ScreenHeightTwips()) - double(form.OuterHeightTwips())) / 2.0);
    form.MoveTwips(static_cast<float>(x), static_cast<float>(y));
}

void FitAndCenter(Window &form, std::int16_t w, std::int16_t h) {
    FitClientArea(form, w, h);
    CenterForm(form);
}

} // namespace mirelo::platform::Misc
