#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtStrip.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace mirelo::platform::qt {
namespace {

constexpr Rgb Green{0, 128, 0};
constexpr Rgb Black{0, 0, 0};
constexpr int kStripTiles = 3;

QRgb ToQRgb(Rgb c) { return qRgb(c.red, c.green, c.blue); }

// Test strips show the same smooth picture at every scale, with the scale written in
// blue, so a pixel tells which file it came from and where in the picture it lies.
QRgb StripPixel(int scale, int x, int y) {
    const double u = (x + 0.5) / scale, v = (y + 0.5) / scale;
    return qRgb(int(u * 2.5), int(v * 7), 60 * scale);
}

// Whether a pixel shown at the given ratio is the test picture at device pixel (x, y),
// taken from the strip of the given scale (exactly, or nearly when smoothed).
bool LooksLikeStrip(QRgb pixel, int scale, qreal ratio, int x, int y) {
    const double u = (x + 0.5) / ratio, v = (y + 0.5) / ratio;
    return qBlue(pixel) == 60 * scale && std::abs(qRed(pixel) - u * 2.5) < 3 && std::abs(qGreen(pixel) - v * 7) < 8;
}

// In the format its name ends in.
void WriteStrip(const QTemporaryDir &dir, const QString &name, int scale) {
    QImage strip(kStripTiles * 32 * scale, 32 * scale, QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.setPixel(x, y, StripPixel(scale, x, y));
    ASSERT_TRUE(strip.save(dir.filePath(name)));
}

int Device(int logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }

QScreen *ScreenOfRatio(qreal ratio) {
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio) return screen;
    return nullptr;
}

// Stands in for the game: counts the calls to draw again and draws a closed panel and
// an open one, as the board would.
class RedrawingEvents final : public WindowEvents {
public:
    explicit RedrawingEvents(Surface &surface) : surface_(surface) {}
    void OnMouseDown(std::int16_t, std::int16_t, float, float) override {}
    void OnKeyDown(std::int16_t, std::int16_t) override {}
    void OnUnload() override {}
    void OnSurfaceLost() override {
        ++redraws;
        surface_.FillRect(0, 0, 31, 31, Green);
        surface_.FrameRect(0, 0, 31, 31, Black);
        surface_.CopyFromStrip(32, 0, 32, 32, 64, 0);
        surface_.Refresh();
    }
    int redraws = 0;

private:
    Surface &surface_;
};

class HighDpiSurfaceTest : public testing::TestWithParam<qreal> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        WriteStrip(dir, "Mirelo.bmp", 1);
        WriteStrip(dir, "Mirelo@2x.png", 2);
        WriteStrip(dir, "Mirelo@3x.png", 3);
        platform.SetEvents(&events);
        platform.MainWindow().setFixedSize(576, 448);
        platform.ShowMainWindow();
        MoveTo(ratio);
        // A known background, whatever a change of ratio made the stand-in game draw.
        surface.FillRect(0, 0, 575, 447, Black);
    }

    void MoveTo(qreal newRatio) {
        QScreen *screen = ScreenOfRatio(newRatio);
        ASSERT_NE(screen, nullptr) << newRatio;
        platform.MainWindow().move(screen->geometry().topLeft() + QPoint(20, 20));
        QApplication::processEvents();
        ASSERT_EQ(platform.MainWindow().devicePixelRatioF(), newRatio);
    }

    std::filesystem::path File(const char *name) const { return ToPath(dir.filePath(name)); }
    QImage Shown() { return platform.MainWindow().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Device pixels of a logical span [from, to).
    bool Within(int device, int from, int to) const { return device >= D(from) && device < D(to); }
    int D(int logical) const { return Device(logical, ratio); }

    const qreal ratio = GetParam();
    QTemporaryDir dir;
    QtPlatform platform;
    QtSurface &surface = static_cast<QtSurface &>(platform.Get().surface);
    RedrawingEvents events{surface};
};

TEST_P(HighDpiSurfaceTest, SurfaceHoldsTheWindowsDevicePixels) {
    EXPECT_EQ(surface.DevicePixelRatio(), ratio);
    EXPECT_EQ(surface.Image().size(), QSize(D(576), D(448)));
    EXPECT_EQ(surface.Image().devicePixelRatio(), ratio);
}

TEST_P(HighDpiSurfaceTest, ClosedPanelsHaveAFrameOneLogicalPixelWideAndEvenSeams) {
    // A row of closed panels as at the widest level.
    for (int x = 0; x < 576; x += 32) {
        surface.FillRect(x, 32, x + 31, 63, Green);
        surface.FrameRect(x, 32, x + 31, 63, Black);
    }
    surface.Refresh();
    const QImage &image = surface.Image();
    for (int y = D(32); y < D(64); ++y)
        for (int x = D(64); x < D(96); ++x) {
            const bool frame = Within(x, 64, 65) || Within(x, 95, 96) || Within(y, 32, 33) || Within(y, 63, 64);
            ASSERT_EQ(image.pixel(x, y), ToQRgb(frame ? Black : Green)) << x << "," << y;
        }

    // Every seam between two panels is as wide as every other.
    const int middle = D(48);
    std::vector<int> seams;
    for (int x = D(16), run = 0; x < D(560); ++x) {
        if (image.pixel(x, middle) == ToQRgb(Black)) {
            ++run;
        } else if (run > 0) {
            seams.push_back(run);
            run = 0;
        }
    }
    ASSERT_EQ(seams.size(), 17u);
    for (const int width : seams)
        EXPECT_EQ(width, D(33) - D(32) + D(64) - D(63));

    // The window shows exactly these pixels.
    const QImage shown = Shown();
    ASSERT_EQ(shown.size(), image.size());
    EXPECT_EQ(shown, image.copy(shown.rect()));
}

TEST_P(HighDpiSurfaceTest, OpenTileComesFromTheStripOfTheClosestScaleAtOrAbove) {
    ASSERT_TRUE(surface.LoadStrip(File("Mirelo.bmp")));
    surface.CopyFromStrip(64, 32, 32, 32, 2 * 32, 0);
    const int scale = static_cast<int>(std::ceil(ratio));
    const bool whole = ratio == scale;
    const QImage &image = surface.Image();
    for (int y = D(31); y < D(65); ++y)
        for (int x = D(63); x < D(97); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Tile 2 lies at logical x 64 both in the strip and on the surface.
            const int stripX = x, stripY = y - D(32);
            if (!Within(x, 64, 96) || !Within(y, 32, 64))
                ASSERT_EQ(pixel, qRgb(0, 0, 0)) << "outside the tile: " << x << "," << y;
            else if (whole)
                ASSERT_EQ(pixel, StripPixel(scale, stripX, stripY))
                    << x << "," << y << ": " << qRed(pixel) << " " << qGreen(pixel) << " " << qBlue(pixel);
            else
                ASSERT_TRUE(LooksLikeStrip(pixel, scale, ratio, stripX, stripY)) << x << "," << y;
        }
}

TEST_P(HighDpiSurfaceTest, AStripWithoutLargerVersionsIsScaledOnceAtLoad) {
    QTemporaryDir own;
    WriteStrip(own, "Mirelo.bmp", 1);
    ASSERT_TRUE(surface.LoadStrip(ToPath(own.filePath("Mirelo.bmp"))));
    EXPECT_EQ(surface.Strip().size(), QSize(D(96), D(32)));
    surface.CopyFromStrip(0, 0, 32, 32, 32, 0);
    const bool whole = ratio == std::round(ratio);
    for (int y = 0; y < D(32); ++y)
        for (int x = 0; x < D(32); ++x) {
            const QRgb pixel = surface.Image().pixel(x, y);
            if (whole) // whole pixels: each one a block of ratio x ratio
                ASSERT_EQ(pixel, StripPixel(1, 32 + x / int(ratio), y / int(ratio))) << x << "," << y;
            else
                ASSERT_TRUE(LooksLikeStrip(pixel, 1, ratio, x + D(32), y)) << x << "," << y;
        }
}

TEST_P(HighDpiSurfaceTest, MovingToAScreenOfAnotherRatioRemakesTheSurfaceAndAsksForARedraw) {
    ASSERT_TRUE(surface.LoadStrip(File("Mirelo.bmp")));
    const qreal other = ratio == 2 ? 3 : 2;
    const int redrawsBefore = events.redraws;
    MoveTo(other);
    EXPECT_EQ(events.redraws, redrawsBefore + 1);
    EXPECT_EQ(surface.Image().size(), QSize(Device(576, other), Device(448, other)));
    EXPECT_EQ(surface.Strip().size(), QSize(Device(96, other), Device(32, other)));

    // What the stand-in game drew again is shown at the new resolution.
    const QImage shown = Shown();
    const int scale = int(other);
    EXPECT_EQ(shown.pixel(0, 0), ToQRgb(Black));
    EXPECT_EQ(shown.pixel(scale - 1, scale), ToQRgb(Black));
    EXPECT_EQ(shown.pixel(scale, scale), ToQRgb(Green));
    for (const QPoint at : {QPoint(0, 0), QPoint(17, 5), QPoint(32 * scale - 1, 32 * scale - 1)})
        EXPECT_EQ(shown.pixel(32 * scale + at.x(), at.y()), StripPixel(scale, 64 * scale + at.x(), at.y()));

    // Back again: the same once more; a move on the same ratio asks nothing.
    MoveTo(ratio);
    EXPECT_EQ(events.redraws, redrawsBefore + 2);
    EXPECT_EQ(surface.Image().size(), QSize(D(576), D(448)));
    MoveTo(ratio);
    EXPECT_EQ(events.redraws, redrawsBefore + 2);
}

INSTANTIATE_TEST_SUITE_P(AtRatio, HighDpiSurfaceTest, testing::Values(1.0, 1.5, 2.0, 3.0),
                         [](const testing::TestParamInfo<qreal> &info) {
                             return "x" + std::to_string(int(info.param * 10));
                         });

// Which file serves which ratio, and how it is brought to the ratio.
TEST(StripAtRatio, PicksTheClosestScaleAtOrAboveAndScalesItOnce) {
    struct Case {
        std::vector<int> scales; // the versions present beside Mirelo.bmp
        qreal ratio;
        int used;
    };
    const std::vector<Case> cases{
        {{2, 3}, 1.0, 1}, {{2, 3}, 1.25, 2}, {{2, 3}, 2.0, 2}, {{2, 3}, 2.5, 3}, {{2, 3}, 4.0, 3},
        {{3}, 1.5, 3},    {{2}, 3.0, 2},     {{}, 2.0, 1},     {{}, 1.5, 1},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        WriteStrip(dir, "Mirelo.bmp", 1);
        for (const int scale : c.scales)
            WriteStrip(dir, QStringLiteral("Mirelo@%1x.png").arg(scale), scale);
        const QImage strip = LoadStripAt(ToPath(dir.filePath("Mirelo.bmp")), c.ratio);
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", " << c.scales.size() << " larger versions");
        EXPECT_EQ(strip.size(), QSize(Device(96, c.ratio), Device(32, c.ratio)));
        EXPECT_EQ(strip.devicePixelRatio(), c.ratio);
        const QRgb middle = strip.pixel(strip.width() / 2, strip.height() / 2);
        EXPECT_TRUE(LooksLikeStrip(middle, c.used, c.ratio, strip.width() / 2, strip.height() / 2))
            << qRed(middle) << " " << qGreen(middle) << " " << qBlue(middle);
    }
}

// The larger strips the game ships are PNGs; a player's own may be BMPs too.
TEST(StripAtRatio, ALargerStripIsAPngElseABmp) {
    struct Case {
        const char *name;
        std::vector<const char *> files; // beside Mirelo.bmp; "!" before a name: not a picture
        bool fromTheLargerStrip;
    };
    const std::vector<Case> cases{
        {"a PNG", {"Mirelo@2x.png"}, true},
        {"a BMP", {"Mirelo@2x.bmp"}, true},
        {"both: the PNG", {"Mirelo@2x.png", "!Mirelo@2x.bmp"}, true},
        {"a broken PNG: the BMP", {"!Mirelo@2x.png", "Mirelo@2x.bmp"}, true},
        {"neither is a picture", {"!Mirelo@2x.png", "!Mirelo@2x.bmp"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        WriteStrip(dir, "Mirelo.bmp", 1);
        for (const std::string name : c.files) {
            if (name.front() != '!') {
                WriteStrip(dir, QString::fromStdString(name), 2);
                continue;
            }
            QFile broken(dir.filePath(QString::fromStdString(name.substr(1))));
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("no picture");
        }
        const QImage strip = LoadStripAt(ToPath(dir.filePath("Mirelo.bmp")), 2.0);
        ASSERT_EQ(strip.size(), QSize(Device(96, 2), Device(32, 2)));
        const QRgb middle = strip.pixel(strip.width() / 2, strip.height() / 2);
        EXPECT_EQ(LooksLikeStrip(middle, 2, 2.0, strip.width() / 2, strip.height() / 2), c.fromTheLargerStrip);
    }
}

TEST(StripAtRatio, NeedsTheStripFileItself) {
    QTemporaryDir dir;
    WriteStrip(dir, "Mirelo@2x.png", 2);
    EXPECT_TRUE(LoadStripAt(ToPath(dir.filePath("Mirelo.bmp")), 2.0).isNull());
    EXPECT_EQ(ScaledStripFile("/games/Mirelo.bmp", 3, ".png"), std::filesystem::path("/games/Mirelo@3x.png"));
}

} // namespace
} // namespace mirelo::platform::qt
