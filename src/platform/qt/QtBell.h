#pragma once
#include <functional>
#include <memory>

struct ca_context;

namespace mirelo::platform::qt {

// The beep: the desktop's own bell sound from its sound theme, played through
// libcanberra without waiting for it to end. Where no sound server answers, or the
// theme has no such sound, the X bell (QApplication::beep) rings instead, and keeps
// doing so for the rest of the session.
class QtBell {
public:
    // The sound theme's name for a bell (freedesktop sound naming).
    static constexpr const char *EventId = "bell";

    enum class Rang { ThemeSound, XBell };

    // Asks the sound theme to start playing a sound; returns a libcanberra error code
    // (0 when the sound is on its way).
    using ThemePlayer = std::function<int(const char *eventId)>;

    // The desktop's sound server, reached on the first ring.
    QtBell();
    // Another player, for tests.
    explicit QtBell(ThemePlayer player);
    ~QtBell();
    QtBell(const QtBell &) = delete;
    QtBell &operator=(const QtBell &) = delete;

    Rang Ring();

private:
    int PlayThroughCanberra(const char *eventId);

    ThemePlayer player_;
    std::unique_ptr<ca_context, int (*)(ca_context *)> context_;
    bool themeFailed_ = false;
};

} // namespace mirelo::platform::qt
