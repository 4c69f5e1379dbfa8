#pragma once
#include <functional>
#include <memory>

namespace mirelo::platform::qt {

// The beep: the desktop's own bell sound from its sound theme, played through
// libcanberra without waiting for it to end. The library is loaded on the first
// ring, not at start-up, since most games never beep. Where it cannot be loaded,
// no sound server answers, or the theme has no such sound, the X bell
// (QApplication::beep) rings instead, and keeps doing so for the rest of the session.
class QtBell {
public:
    // The sound theme's name for a bell (freedesktop sound naming).
    static constexpr const char *kEventId = "bell";
    // The library's run-time name (its soname), as the package depends on it.
    static constexpr const char *kCanberraLibrary = "libcanberra.so.0";

    enum class Rang { ThemeSound, XBell };

    // Asks the sound theme to start playing a sound; returns a libcanberra error code
    // (0 when the sound is on its way).
    using ThemePlayer = std::function<int(const char *eventId)>;

    // The desktop's sound server through the library of that name, reached on the first ring.
    explicit QtBell(const char *library = kCanberraLibrary);
    // Another player, for tests.
    explicit QtBell(ThemePlayer player);
    ~QtBell();
    QtBell(const QtBell &) = delete;
    QtBell &operator=(const QtBell &) = delete;

    Rang Ring();

private:
    struct Canberra;

    int PlayThroughCanberra(const char *eventId);

    ThemePlayer player_;
    const char *library_ = nullptr;
    std::unique_ptr<Canberra> canberra_;
    bool themeFailed_ = false;
};

} // namespace mirelo::platform::qt
