/*
 * Checks the Qt main window against the platform's Window and WindowEvents. It covers the
 * frameless top-level shape, the icon appearing at first show, fitting the inner area, outer
 * geometry and moves in twips, and toggling always-on-top. It also checks how mouse and key
 * presses become Windows-style codes with shift bits, and that closing reports unload. events is
 * declared before platform, so it is destroyed after the platform that holds a pointer to it.
 */
#include "platform/Misc.h"
#include "platform/qt/QtPlatform.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mirelo::platform::qt {
namespace {

// Keys leave x and y at zero. The defaulted == compares all four fields.
struct Recorded {
    std::int16_t code = 0; // button or key
    std::int16_t shift = 0;
    float x = 0, y = 0;
    friend bool operator==(const Recorded &, const Recorded &) = default;
};

class RecordingEvents final : public WindowEvents {
public:
    void OnMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override {
        mice.push_back({button, shift, x, y});
    }
    void OnKeyDown(std::int16_t keyCode, std::int16_t shift) override { keys.push_back({keyCode, shift}); }
    void OnUnload() override { ++unloads; }
    void OnSurfaceLost() override { ++surfacesLost; }

    std::vector<Recorded> mice, keys;
    int unloads = 0;
    int surfacesLost = 0;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { platform.SetEvents(&events); }

    RecordingEvents events;
    QtPlatform platform;
    QtMainWindow &widget = platform.MainWindow();
    Window &window = platform.Get().window;
};

TEST_F(MainWindowTest, IsATopLevelWindowWithoutTitleBar) {
    EXPECT_TRUE(widget.isWindow());
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(widget.parentWidget(), nullptr); // hence its own taskbar entry
}

TEST_F(MainWindowTest, ShowsTheProgramIconBesideTheProgramInAllItsSizes) {
    if (!QFile::exists(QCoreApplication::applicationDirPath() + "/Mirelo.ico")) GTEST_SKIP() << "no Mirelo.ico built";
    // Read once the window is on the screen, not before: start-up shows the board first.
    EXPECT_TRUE(widget.windowIcon().isNull());
    platform.ShowMainWindow();
    // Polls for up to 5000 ms, since the icon is set after the window appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !widget.windowIcon().isNull(); }, 5000));
    const QList<QSize> sizes = widget.windowIcon().availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
        EXPECT_TRUE(sizes.contains(size)) << size.width();
}

TEST_F(MainWindowTest, FittingGivesExactlyTheAskedInnerAreaAndFixesIt) {
    const std::vector<QSize> boards{{96, 64}, {192, 128}, {384, 256}, {576, 448}, {128, 96}};
    // The hidden pass runs first; once shown, the window stays shown for the second pass.
    for (const bool shown : {false, true}) { // offscreen, a shown window has a frame
        if (shown) platform.ShowMainWindow();
        for (const QSize board : boards) {
            Misc::FitAndCenter(window, std::int16_t(board.width()), std::int16_t(board.height()));
            EXPECT_EQ(window.InnerWidthPixels(), float(board.width())) << "shown " << shown;
            EXPECT_EQ(window.InnerHeightPixels(), float(board.height())) << "shown " << shown;
            // Fitting fixes the size by setting the minimum and maximum to the board itself.
            EXPECT_EQ(widget.minimumSize(), board);
            EXPECT_EQ(widget.maximumSize(), board);
        }
    }
}

TEST_F(MainWindowTest, OuterGeometryIsTheFrameInTwips) {
    platform.ShowMainWindow();
    Misc::FitClientArea(window, 192, 128);
    const QRect frame = widget.frameGeometry();
    // Outer sizes are the frame in pixels times twips per pixel. For example, a frame 200 pixels
    // wide at 15 twips per pixel reports 3000.
    const double tx = window.TwipsPerPixelX(), ty = window.TwipsPerPixelY();
    EXPECT_FLOAT_EQ(window.OuterWidthTwips(), float(frame.width() * tx));
    EXPECT_FLOAT_EQ(window.OuterHeightTwips(), float(frame.height() * ty));

    window.MoveTwips(float(100 * tx), float(200 * ty));
    // MoveTwips converts back to pixels and places the frame's top-left corner, not the inner
    // area.
    EXPECT_EQ(widget.frameGeometry().topLeft(), QPoint(100, 200));

    const QRect screenPixels = QGuiApplication::primaryScreen()->geometry();
    EXPECT_FLOAT_EQ(window.ScreenWidthTwips(), float(screenPixels.width() * tx));
    EXPECT_FLOAT_EQ(window.ScreenHeightTwips(), float(screenPixels.height() * ty));
    Misc::CenterForm(window);
    const QRect centred = widget.frameGeometry();
    // A tolerance of one pixel allows for halving odd sizes.
    EXPECT_LE(std::abs(centred.left() - (screenPixels.width() - centred.width()) / 2), 1);
    EXPECT_LE(std::abs(centred.top() - (screenPixels.height() - centred.height()) / 2), 1);
}

TEST_F(MainWindowTest, AlwaysOnTopTogglesAndKeepsTheWindowWhereItWas) {
    Misc::FitClientArea(window, 192, 128);
    // Moved while still hidden, so the geometry recorded after the show is the starting point.
    window.MoveTwips(1500, 1500);
    platform.ShowMainWindow();
    const QRect before = widget.geometry();
    for (const bool on : {true, false, true}) {
        window.SetAlwaysOnTop(on);
        EXPECT_EQ(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_TRUE(widget.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(widget.isVisible());
        // Each toggle must keep the window visible, frameless and at the same place.
        EXPECT_EQ(widget.geometry(), before);
    }
}

TEST_F(MainWindowTest, AlwaysOnTopBeforeTheFirstShowLeavesTheWindowHidden) {
    window.SetAlwaysOnTop(true);
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(MainWindowTest, MousePressesReportButtonShiftAndPosition) {
    platform.ShowMainWindow();
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        QPoint at;
        Recorded expected;
    };
    // Buttons map as left 1, right 2 and middle 4. Shift bits are Shift 1, Control 2 and Alt 4, so
    // Control with Alt gives 6.
    const std::vector<Case> cases{
        {Qt::LeftButton, Qt::NoModifier, {10, 20}, {1, 0, 10, 20}},
        {Qt::RightButton, Qt::ShiftModifier, {191, 127}, {2, 1, 191, 127}},
        {Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, {1, 0}, {4, 6, 1, 0}},
    };
    for (const Case &c : cases)
        QTest::mousePress(&widget, c.button, c.modifiers, c.at);
    // Not recorded, so the count still matches the table.
    QTest::mousePress(&widget, Qt::BackButton, Qt::NoModifier, {5, 5}); // no code of its own
    ASSERT_EQ(events.mice.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(events.mice[i], cases[i].expected) << i;
}

TEST_F(MainWindowTest, KeyPressesReportWindowsKeyCodesAndShift) {
    platform.ShowMainWindow();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Recorded expected;
    };
    // Windows virtual key codes, for example F1 112 and A 65. Keypad Enter gives 13 with shift 0,
    // because the keypad modifier adds no shift bit.
    const std::vector<Case> cases{
        {Qt::Key_F1, Qt::NoModifier, {112, 0}},
        {Qt::Key_F2, Qt::NoModifier, {113, 0}},
        {Qt::Key_F2, Qt::ShiftModifier, {113, 1}},
        {Qt::Key_F2, Qt::ControlModifier, {113, 2}},
        {Qt::Key_F2, Qt::AltModifier, {113, 4}},
        {Qt::Key_F12, Qt::NoModifier, {123, 0}},
        {Qt::Key_A, Qt::NoModifier, {65, 0}},
        {Qt::Key_5, Qt::NoModifier, {53, 0}},
        {Qt::Key_Escape, Qt::NoModifier, {27, 0}},
        {Qt::Key_Return, Qt::NoModifier, {13, 0}},
        // The keys of play from the keyboard.
        {Qt::Key_Left, Qt::NoModifier, {37, 0}},
        {Qt::Key_Up, Qt::NoModifier, {38, 0}},
        {Qt::Key_Right, Qt::NoModifier, {39, 0}},
        {Qt::Key_Down, Qt::NoModifier, {40, 0}},
        {Qt::Key_Home, Qt::ControlModifier, {36, 2}},
        {Qt::Key_End, Qt::NoModifier, {35, 0}},
        {Qt::Key_Space, Qt::NoModifier, {32, 0}},
        {Qt::Key_Enter, Qt::KeypadModifier, {13, 0}},
        {Qt::Key_Menu, Qt::NoModifier, {93, 0}},
        {Qt::Key_F10, Qt::ShiftModifier, {121, 1}},
    };
    for (const Case &c : cases) {
        // Sent straight to the widget, so no focus handling comes between the press and the
        // record.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(&widget, &press);
    }
    ASSERT_EQ(events.keys.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(events.keys[i], cases[i].expected) << i;
}

TEST_F(MainWindowTest, ClosingReportsUnloadAndIsNeverRefused) {
    platform.ShowMainWindow();
    // close returns true, and OnUnload runs exactly once.
    EXPECT_TRUE(widget.close());
    EXPECT_EQ(events.unloads, 1);
    EXPECT_FALSE(widget.isVisible());
}

} // namespace
} // namespace mirelo::platform::qt
