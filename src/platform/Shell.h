#pragma once
#include <string>

namespace mirelo::platform {

// Hands a URL to the user's web browser. The result is not reported.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenUrl(const std::string &url) = 0;
};

} // namespace mirelo::platform
