#pragma once
#include <cstdint>

namespace mirelo::platform {

// The main window's geometry and the screen it is shown on. The outer frame and the
// screen are measured in twips (1/1440 inch), the inner area in pixels; values are
// single precision as the window system gives them.
class Window {
public:
    virtual ~Window() = default;

    virtual float OuterWidthTwips() = 0;
    virtual float OuterHeightTwips() = 0;
    virtual void SetOuterWidthTwips(float width) = 0;
    virtual void SetOuterHeightTwips(float height) = 0;
    virtual float InnerWidthPixels() = 0;
    virtual float InnerHeightPixels() = 0;
    // Moves the outer top-left corner to (left, top) twips on the screen; size unchanged.
    virtual void MoveTwips(float left, float top) = 0;

    // Keeps the window above all others, or stops doing so; position and size stay.
    virtual void SetAlwaysOnTop(bool on) = 0;

    // The primary screen: where its top-left corner lies on the desktop (not at the
    // origin when another screen lies left of or above it), its size, and how many
    // twips make one pixel across and down.
    virtual float ScreenLeftTwips() = 0;
    virtual float ScreenTopTwips() = 0;
    virtual float ScreenWidthTwips() = 0;
    virtual float ScreenHeightTwips() = 0;
    virtual float TwipsPerPixelX() = 0;
    virtual float TwipsPerPixelY() = 0;
};

} // namespace mirelo::platform
