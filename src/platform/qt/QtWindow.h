#pragma once
#include "platform/Window.h"

#include <QWidget>

namespace mirelo::platform::qt {

// The geometry of the main window: the outer frame in twips, the inner area in
// pixels. The user cannot resize it: every size the program sets is made fixed.
class QtWindow final : public Window {
public:
    QtWindow(QWidget &widget, Screen &screen) : widget_(widget), screen_(screen) {}

    float OuterWidthTwips() override;
    float OuterHeightTwips() override;
    void SetOuterWidthTwips(float width) override;
    void SetOuterHeightTwips(float height) override;
    float InnerWidthPixels() override;
    float InnerHeightPixels() override;
    void MoveTwips(float left, float top) override;
    void SetAlwaysOnTop(bool on) override;

private:
    QWidget &widget_;
    Screen &screen_;
};

} // namespace mirelo::platform::qt
