#pragma once
#include "platform/Window.h"

namespace mirelo::platform::qt {

// The primary screen, measured in twips: 1440 twips make an inch, so a pixel is
// 1440 / logical DPI twips (15 at 96 DPI), for x and y separately.
class QtScreen final : public Screen {
public:
    float WidthTwips() override;
    float HeightTwips() override;
    float TwipsPerPixelX() override;
    float TwipsPerPixelY() override;
};

} // namespace mirelo::platform::qt
