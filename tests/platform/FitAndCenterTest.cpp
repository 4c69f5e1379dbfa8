// Fitting the window to the board and centring it on the screen.
#include "FakePlatform.h"
#include "game/FormMain.h"
#include "platform/Misc.h"

#include <gtest/gtest.h>

namespace mirelo::game {
namespace {

TEST(WindowFit, EveryLevelGivesAnInnerAreaOfExactlyTheBoard) {
    fake::FakePlatform fake;
    FormMain form(fake.platform);
    for (std::int16_t level = 1; level <= levels::kLevelCount; ++level) {
        form.Level_Click(level);
        EXPECT_EQ(fake.window.InnerWidthPixels(), form.Board().Cols() * 32.0f);
        EXPECT_EQ(fake.window.InnerHeightPixels(), form.Board().Rows() * 32.0f);
    }
    EXPECT_EQ(fake.window.InnerWidthPixels(), 576.0f);
    EXPECT_EQ(fake.window.InnerHeightPixels(), 448.0f);
}

TEST(WindowFit, CentresInTwipsWithHalvesToEven) {
    // 1920 x 1080 pixels at 15 twips per pixel, a frame of 6 pixels each way.
    fake::FakeWindow window;
    platform::Misc::FitAndCenter(window, 192, 128);
    EXPECT_EQ(window.OuterWidthTwips(), 2970.0f);
    EXPECT_EQ(window.OuterHeightTwips(), 2010.0f);
    EXPECT_EQ(window.left, 12915.0f);
    EXPECT_EQ(window.top, 7095.0f);

    struct Case {
        float outerWidth, left;
    };
    for (const Case c : {Case{2985, 12908}, {3015, 12892}}) {
        window.SetOuterWidthTwips(c.outerWidth);
        platform::Misc::CenterForm(window);
        EXPECT_EQ(window.left, c.left) << c.outerWidth;
    }
}

TEST(WindowFit, CentresOnThePrimaryScreenWhereverItLies) {
    struct Case {
        float screenLeft, screenTop, left, top;
    } cases[] = {
        {1280, 0, 1280 * 15 + 12915, 7095},                  // a second screen to its left
        {0, 1024, 12915, 1024 * 15 + 7095},                  // one above it
        {-1920, -200, -1920 * 15 + 12915, -200 * 15 + 7095}, // its corner left of and above the origin
    };
    for (const Case &c : cases) {
        fake::FakeWindow window;
        window.screenLeftPixels = c.screenLeft;
        window.screenTopPixels = c.screenTop;
        platform::Misc::FitAndCenter(window, 192, 128);
        EXPECT_EQ(window.left, c.left) << c.screenLeft;
        EXPECT_EQ(window.top, c.top) << c.screenTop;
    }
}

TEST(WindowFit, AWindowLargerThanTheScreenKeepsItsTopLeftCornerOnIt) {
    // Level 5 (576 x 448 and a frame of 6 pixels: 582 x 454), centred where it fits.
    struct Case {
        float screenLeft, screenTop, screenWidth, screenHeight, left, top;
    } cases[] = {
        {0, 0, 1600.0f / 3, 400, 0, 0},              // 1600 x 1200 pixels at scale 3
        {0, 0, 500, 1080, 0, (1080 - 454) / 2 * 15}, // only too narrow: still centred down
        {0, 0, 1920, 300, (1920 - 582) / 2 * 15, 0}, // only too low
        {0, 0, 582, 454, 0, 0},                      // exactly the screen
        {-800, 200, 500, 300, -800 * 15, 200 * 15},  // on a screen left of and below the origin
    };
    for (const Case &c : cases) {
        fake::FakeWindow window;
        window.screenLeftPixels = c.screenLeft;
        window.screenTopPixels = c.screenTop;
        window.screenWidthPixels = c.screenWidth;
        window.screenHeightPixels = c.screenHeight;
        platform::Misc::FitAndCenter(window, 576, 448);
        EXPECT_EQ(window.left, c.left) << c.screenWidth << "x" << c.screenHeight;
        EXPECT_EQ(window.top, c.top) << c.screenWidth << "x" << c.screenHeight;
    }
}

} // namespace
} // namespace mirelo::game
