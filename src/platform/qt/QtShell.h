#pragma once
#include "platform/Shell.h"

namespace mirelo::platform::qt {

// Hands the URL to the desktop's browser as it is, with no shell in between.
class QtShell final : public Shell {
public:
    void OpenUrl(const std::string &url) override;
};

} // namespace mirelo::platform::qt
