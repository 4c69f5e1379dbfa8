#pragma once
#include "platform/Shell.h"

#include <QString>

#include <chrono>

namespace mirelo::platform::qt {

// Hands the URL to the desktop's opener (xdg-open) as one argument, with no shell in
// between, and returns at once: the window goes on drawing and answering while the
// opener works. An opener that cannot start, or ends with a failure within the
// hand-off time, has not taken the URL; one still running then, or ending later, is
// taken to be showing the page. Without the opener, Qt's own ways apply ($BROWSER,
// known browsers, URL handlers).
class QtShell final : public Shell {
public:
    // Some openers wait for the browser they start; after this the hand-off counts as done.
    static constexpr std::chrono::milliseconds kHandOffTime{2000};

    explicit QtShell(QString opener = QStringLiteral("xdg-open"), std::chrono::milliseconds handOffTime = kHandOffTime)
        : opener_(std::move(opener)), handOffTime_(handOffTime) {}
    void OpenUrl(const std::string &url, std::function<void()> onFailure) override;

private:
    QString opener_;
    std::chrono::milliseconds handOffTime_;
};

} // namespace mirelo::platform::qt
