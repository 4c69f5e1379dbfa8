/*
 * Checks drawing on the Qt surface, read back from the platform's image of it or from the shown
 * window. The fixture writes a 96 by 32 strip bitmap into a temporary directory and paints the
 * whole surface grey before each test. The tests cover filled and framed rectangles with inclusive
 * corners and clipping, copies of 32-pixel tiles from a loaded strip (white where the strip is
 * short, missing or broken), the black first contents, one paint for several refreshes, a window
 * that grows, and sharp high-DPI output.
 */
#include "platform/Misc.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace mirelo::platform::qt {
namespace {

constexpr Rgb Green{0, 128, 0};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb White{255, 255, 255};
constexpr Rgb Grey{128, 128, 128};

// qRgb sets alpha to 255, which is what QImage::pixel reports for an RGB32 image, so colours
// compare equal.
QRgb ToQRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }

// A strip of three tiles in which every pixel has its own colour.
QRgb StripPixel(int x, int y) { return qRgb(x * 2, y * 7, 255 - x); }

class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Three 32-pixel tiles side by side; x*2 differs for each column and y*7 for each row, so
        // any misplaced pixel shows, e.g. 95,31 is (190, 217, 160).
        QImage strip(96, 32, QImage::Format_RGB32);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                strip.setPixel(x, y, StripPixel(x, y));
        ASSERT_TRUE(strip.save(dir.filePath("strip.bmp"), "BMP"));
        // A known background, so untouched pixels can be told from painted ones.
        surface.FillRect(0, 0, Surface::kMinWidth - 1, Surface::kMinHeight - 1, Grey);
    }

    std::filesystem::path File(const char *name) const { return ToPath(dir.filePath(name)); }
    // Reads the surface's own image, not the window, so pixels beyond the client area can be
    // checked too.
    QRgb Pixel(int x, int y) const { return platform.SurfaceImage().pixel(x, y); }

    // The fill comes first because the frame overwrites its outer ring; in the other order the
    // fill would cover the frame.
    void DrawClosedPanel(int x, int y) {
        surface.FillRect(x, y, x + 31, y + 31, Green);
        surface.FrameRect(x, y, x + 31, y + 31, Black);
    }

    // The 32 by 32 panel must have a black ring one pixel wide and 30 by 30 green inside; the
    // assertion stops checking this panel at its first wrong pixel.
    void ExpectClosedPanel(int x0, int y0) {
        for (int dy = 0; dy < 32; ++dy)
            for (int dx = 0; dx < 32; ++dx) {
                const bool border = dx == 0 || dx == 31 || dy == 0 || dy == 31;
                ASSERT_EQ(Pixel(x0 + dx, y0 + dy), ToQRgb(border ? Black : Green)) << dx << "," << dy;
            }
    }

    QTemporaryDir dir;
    QtPlatform platform;
    Surface &surface = platform.Get().surface;
    Window &window = platform.Get().window;
};

TEST_F(SurfaceTest, ClosedPanelIsGreenInsideAOnePixelBlackFrameAlsoBeyondTheInnerArea) {
    // The client area is far smaller than the corners drawn, so the drawing is not clipped to the
    // window; 544,416 puts the last pixel at 575,447.
    Misc::FitClientArea(window, 192, 128);
    const std::vector<QPoint> corners{{0, 0}, {160, 96}, {480, 384}, {544, 416}};
    for (const QPoint &at : corners) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        DrawClosedPanel(at.x(), at.y());
        ExpectClosedPanel(at.x(), at.y());
    }
    // Nothing spills over the corners given.
    EXPECT_EQ(Pixel(32, 0), ToQRgb(Grey));
    // Each of these sits just past a panel, e.g. 479,383 is one pixel before the panel at 480,384
    // and 512,416 is one after the panel at 480,384 ends at 511.
    EXPECT_EQ(Pixel(0, 32), ToQRgb(Grey));
    EXPECT_EQ(Pixel(479, 383), ToQRgb(Grey));
    EXPECT_EQ(Pixel(512, 416), ToQRgb(Grey));
}

// The right frame column of the first panel (31) meets the left frame column of the second (32).
TEST_F(SurfaceTest, NeighbouringClosedPanelsShowASeamTwoPixelsWide) {
    DrawClosedPanel(0, 0);
    DrawClosedPanel(32, 0);
    EXPECT_EQ(Pixel(30, 10), ToQRgb(Green));
    EXPECT_EQ(Pixel(31, 10), ToQRgb(Black));
    EXPECT_EQ(Pixel(32, 10), ToQRgb(Black));
    EXPECT_EQ(Pixel(33, 10), ToQRgb(Green));
}

// FillRect(12, 14, 10, 10) covers x 10..12 and y 10..14; the scan adds a one-pixel ring outside to
// prove nothing else changed.
TEST_F(SurfaceTest, RectanglesIncludeBothCornersWhateverTheirOrder) {
    surface.FillRect(12, 14, 10, 10, White);  // corners given bottom-right first
    surface.FrameRect(20, 20, 20, 20, Black); // a single pixel
    for (int y = 9; y <= 15; ++y)
        for (int x = 9; x <= 13; ++x) {
            const bool inside = x >= 10 && x <= 12 && y >= 10 && y <= 14;
            EXPECT_EQ(Pixel(x, y), ToQRgb(inside ? White : Grey)) << x << "," << y;
        }
    // Clipped, not refused: the last pixel 575,447 turns white while 569,447 stays grey.
    surface.FillRect(570, 440, 700, 500, White); // running off the surface
    EXPECT_EQ(Pixel(575, 447), ToQRgb(White));
    EXPECT_EQ(Pixel(569, 447), ToQRgb(Grey));
    EXPECT_EQ(Pixel(20, 20), ToQRgb(Black));
    EXPECT_EQ(Pixel(21, 20), ToQRgb(Grey));
    EXPECT_EQ(Pixel(20, 21), ToQRgb(Grey));
}

TEST_F(SurfaceTest, TileCopyIsAPlainCopyOfTheStripAnywhereOnTheSurface) {
    ASSERT_TRUE(surface.LoadStrip(File("strip.bmp")));
    // Scanned pixels outside the surface are skipped, since the scan reaches one pixel past the
    // tile.
    const QRect all(0, 0, Surface::kMinWidth, Surface::kMinHeight);
    struct Case {
        int x, y, tile;
    };
    // Inside, at the far corner of the largest board, and hanging over the edges.
    for (const Case c : std::vector<Case>{{0, 0, 0}, {64, 32, 2}, {544, 416, 1}, {560, 432, 2}, {-8, -20, 1}}) {
        surface.FillRect(0, 0, Surface::kMinWidth - 1, Surface::kMinHeight - 1, Grey);
        // The source x picks the tile; for {-8, -20, 1} surface pixel 0,0 gets strip pixel 32 + 8,
        // 20.
        surface.CopyFromStrip(c.x, c.y, 32, 32, c.tile * 32, 0);
        // One pixel beyond each side of the tile is checked, to catch spill.
        for (int y = c.y - 1; y <= c.y + 32; ++y)
            for (int x = c.x - 1; x <= c.x + 32; ++x) {
                if (!all.contains(x, y)) continue;
                const bool inTile = x >= c.x && x < c.x + 32 && y >= c.y && y < c.y + 32;
                ASSERT_EQ(Pixel(x, y), inTile ? StripPixel(c.tile * 32 + x - c.x, y - c.y) : ToQRgb(Grey))
                    << "tile " << c.tile << " at " << c.x << "," << c.y << ", pixel " << x << "," << y;
            }
    }
}

TEST_F(SurfaceTest, TileBeyondAShortStripIsWhiteWhereTheStripEnds) {
    ASSERT_TRUE(surface.LoadStrip(File("strip.bmp")));
    struct Case {
        int sourceX;
        int copiedColumns;
    };
    // From x 80 only 16 strip columns remain (96 - 80); from 96 and from 4000 none do, so the
    // whole row must be white.
    for (const Case c : std::vector<Case>{{80, 16}, {96, 0}, {125 * 32, 0}}) {
        // Grey first, so white can only come from the copy.
        surface.FillRect(0, 0, 31, 31, Grey);
        surface.CopyFromStrip(0, 0, 32, 32, c.sourceX, 0);
        for (int dx = 0; dx < 32; ++dx)
            ASSERT_EQ(Pixel(dx, 5), dx < c.copiedColumns ? StripPixel(c.sourceX + dx, 5) : QRgb(0xFFFFFFFF))
                << "source " << c.sourceX << " column " << dx;
    }
}

TEST_F(SurfaceTest, MissingOrBrokenStripLoadsNothingAndTilesComeOutWhite) {
    // A good strip is loaded first, so the white tiles prove that a failed load drops it; the good
    // strip would give 0,0 the colour qRgb(0, 0, 255).
    ASSERT_TRUE(surface.LoadStrip(File("strip.bmp")));
    QFile broken(dir.filePath("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file starts like a bitmap but holds no picture.
    broken.write("BM not a picture");
    broken.close();
    for (const char *name : {"missing.bmp", "broken.bmp"}) {
        EXPECT_FALSE(surface.LoadStrip(File(name))) << name;
        surface.CopyFromStrip(0, 0, 32, 32, 0, 0);
        EXPECT_EQ(Pixel(0, 0), 0xFFFFFFFFu) << name;
        EXPECT_EQ(Pixel(31, 31), 0xFFFFFFFFu) << name;
    }
}

// The surface starts black from zeroed memory: black in the image, exactly as a
// filled one, and black where the window shows it.
TEST(BlankSurfaceTest, AFreshSurfaceIsBlackEverywhereAndShownSo) {
    // No fixture here, since it paints the surface grey.
    QtPlatform platform;
    Misc::FitClientArea(platform.Get().window, Surface::kMinWidth, Surface::kMinHeight);
    QImage black(Surface::kMinWidth, Surface::kMinHeight, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QImage &image = platform.SurfaceImage();
    EXPECT_EQ(image, black);
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              black.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    for (const QPoint at : {QPoint(0, 0), QPoint(Surface::kMinWidth - 1, Surface::kMinHeight - 1)})
        EXPECT_EQ(image.pixel(at), ToQRgb(Black));
    // The client area is fitted to the whole surface, so the grabbed widget must match the full
    // black image.
    EXPECT_EQ(platform.MainWindow().grab().toImage().convertToFormat(QImage::Format_RGB32), black);
}

// Counts the paints a widget receives.
class PaintCounter final : public QObject {
public:
    // Returning false lets each paint reach the widget; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

TEST_F(SurfaceTest, RefreshedDrawingsReachTheScreenInOnePaintOnTheNextPassOfTheEventLoop) {
    ASSERT_TRUE(surface.LoadStrip(File("strip.bmp")));
    Misc::FitClientArea(window, 64, 32);
    platform.ShowMainWindow();
    // Paints from showing the window run now, before the counter is installed.
    QApplication::processEvents();
    PaintCounter counter;
    platform.MainWindow().installEventFilter(&counter);

    DrawClosedPanel(0, 0);
    surface.Refresh();
    // Tile 0 lands at 32..63, so window pixel 40,10 shows strip pixel 8,10.
    surface.CopyFromStrip(32, 0, 32, 32, 0, 0);
    surface.Refresh();
    QApplication::processEvents();

    // Two refreshes before the event loop runs, yet one paint: the refreshes are merged.
    EXPECT_EQ(counter.paints, 1);
    // What the window system was given, not a fresh rendering of the widget.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(platform.MainWindow().winId())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(64, 32));
    // The top-left corner of the panel frame.
    EXPECT_EQ(shown.pixel(0, 0), ToQRgb(Black));
    EXPECT_EQ(shown.pixel(10, 10), ToQRgb(Green));
    EXPECT_EQ(shown.pixel(40, 10), StripPixel(8, 10));
}

TEST_F(SurfaceTest, GrownWindowShowsWhatWasDrawnBeyondItsOldSize) {
    // The panel lies outside the small window when drawn and refreshed.
    Misc::FitClientArea(window, 192, 128);
    DrawClosedPanel(544, 416);
    surface.Refresh();
    Misc::FitClientArea(window, 576, 448);
    const QImage shown = platform.MainWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(576, 448));
    // The fixture's grey, untouched by the panel.
    EXPECT_EQ(shown.pixel(0, 0), ToQRgb(Grey));
    EXPECT_EQ(shown.pixel(544, 416), ToQRgb(Black));
    EXPECT_EQ(shown.pixel(560, 430), ToQRgb(Green));
    // The bottom-right corner of the frame, the last pixel of the 576 by 448 area.
    EXPECT_EQ(shown.pixel(575, 447), ToQRgb(Black));
}

TEST_F(SurfaceTest, HighDpiRenderingKeepsEveryPixelSharp) {
    // A one-pixel checkerboard blurs at once under smooth scaling.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            surface.FillRect(x, y, x, y, (x + y) % 2 ? White : Black);
    // 384 by 256 device pixels at ratio 2 are 192 by 128 logical pixels, so each surface pixel
    // covers 2 by 2 device pixels.
    QImage target(2 * 192, 2 * 128, QImage::Format_RGB32);
    target.setDevicePixelRatio(2.0);
    platform.MainWindow().render(&target);
    // Device pixel x,y shows surface pixel x/2,y/2: e.g. 3,2 maps to 1,1, whose even sum gives
    // black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(target.pixel(x, y), ((x / 2 + y / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0))) << x << "," << y;
}

} // namespace
} // namespace mirelo::platform::qt
