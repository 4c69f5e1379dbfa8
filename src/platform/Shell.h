#pragma once
#include <string>

namespace mirelo::platform {

// Hands a URL to the user's web browser.
class Shell {
public:
    virtual ~Shell() = default;
    // False when no browser could be given the URL (no opener, or the opener failed);
    // what the browser then does is not followed.
    virtual bool OpenUrl(const std::string &url) = 0;
};

} // namespace mirelo::platform
