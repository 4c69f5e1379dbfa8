#pragma once
#include "platform/Window.h"

#include <QWidget>

namespace mirelo::platform::qt {

// The geometry of the main window: the outer frame in twips, the inner area in
// pixels. The user cannot resize it: every size the program sets is made fixed.
// The screen is the primary one; 1440 twips make an inch, so a pixel is 1440 /
// logical DPI twips (15 at 96 DPI), for x and y separately.
class QtWindow final : public Window {
public:
    explicit QtWindow(QWidget &widget) : widget_(widget) {}

    float OuterWidthTwips() override;
    float OuterHeightTwips() override;
    void SetOuterWidthTwips(float width) override;
    void SetOuterHeightTwips(float height) override;
    float InnerWidthPixels() override;
    float InnerHeightPixels() override;
    void MoveTwips(float left, float top) override;
    void SetAlwaysOnTop(bool on) override;
    float ScreenLeftTwips() override;
    float ScreenTopTwips() override;
    float ScreenWidthTwips() override;
    float ScreenHeightTwips() override;
    float TwipsPerPixelX() override;
    float TwipsPerPixelY() override;

private:
    QWidget &widget_;
};

} // namespace mirelo::platform::qt
