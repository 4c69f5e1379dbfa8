#pragma once
#include <cstdint>

namespace mirelo::platform {

// Mouse buttons and modifier bits as the main window reports them.
enum MouseButton : std::int16_t { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftMask : std::int16_t { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };
// Key codes of the keys the game knows.
enum KeyCode : std::int16_t {
    KeyReturn = 13,
    KeySpace = 32,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyMenu = 93, // the context-menu key
    KeyF1 = 112,
    KeyF2 = 113,
    KeyF10 = 121,
};

// What the main window tells the game, one event at a time on the GUI thread.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // x and y are pixels of the inner area.
    virtual void OnMouseDown(std::int16_t button, std::int16_t shift, float x, float y) = 0;
    virtual void OnKeyDown(std::int16_t keyCode, std::int16_t shift) = 0;
    // The window is being closed by the window system (close command, logout).
    virtual void OnUnload() = 0;
    // The surface was made anew, blank, at another resolution (the window moved to a
    // screen with another pixel ratio): what was drawn on it must be drawn again.
    virtual void OnSurfaceLost() = 0;
};

} // namespace mirelo::platform
