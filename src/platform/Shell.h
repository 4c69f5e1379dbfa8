#pragma once
#include <functional>
#include <string>

namespace mirelo::platform {

// Hands a URL to the user's web browser.
class Shell {
public:
    virtual ~Shell() = default;
    // Starts the hand-off and returns without waiting for it. onFailure runs, once,
    // when no browser could be given the URL (no opener, or the opener failed): at
    // once, or later from the event loop while the window goes on. What the browser
    // then does is not followed.
    virtual void OpenUrl(const std::string &url, std::function<void()> onFailure) = 0;
};

} // namespace mirelo::platform
