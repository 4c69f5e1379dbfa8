#pragma once
#include "platform/Shell.h"

#include <QString>

namespace mirelo::platform::qt {

// Hands the URL to the desktop's opener (xdg-open) as one argument, with no shell in
// between, and tells whether it took it: an opener that ends with a failure has not.
// One still running after a short wait is taken to be showing the page. Without the
// opener, Qt's own ways apply ($BROWSER, known browsers, URL handlers).
class QtShell final : public Shell {
public:
    explicit QtShell(QString opener = QStringLiteral("xdg-open")) : opener_(std::move(opener)) {}
    bool OpenUrl(const std::string &url) override;

private:
    QString opener_;
};

} // namespace mirelo::platform::qt
