// Level 3's board as the game draws it, face up, through the Qt platform in a window
// on screens whose panels are no whole multiple of 32 device pixels.
#include "game/Board.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "platform/qt/art/TilePainter.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace mirelo::platform::qt {
namespace {

// Whether a colour is a mix of two others, as a smoothed line between them makes it:
// an eighth to seven eighths of the way. (Closer to the card, a touch of the dark
// outline of a picture looks the same.)
bool IsBlendOf(QRgb colour, QRgb a, QRgb b) {
    const double t = double(qRed(colour) - qRed(a)) / (qRed(b) - qRed(a));
    if (t < 0.1 || t > 0.9) return false;
    const auto near = [t](int c, int from, int to) { return std::abs(from + t * (to - from) - c) <= 2; };
    return near(qGreen(colour), qGreen(a), qGreen(b)) && near(qBlue(colour), qBlue(a), qBlue(b));
}

QImage WithoutRatio(QImage image) {
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_RGB32);
}

class CrispBoardTest : public testing::TestWithParam<qreal> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(MIRELO_ASSET_DIR "/Mirelo.bmp", dir.filePath("Mirelo.bmp")));
        QScreen *screen = nullptr;
        for (QScreen *candidate : QGuiApplication::screens())
            if (candidate->devicePixelRatio() == ratio) screen = candidate;
        ASSERT_NE(screen, nullptr) << ratio;
        platform.MainWindow().setFixedSize(6 * 32, 4 * 32);
        platform.ShowMainWindow();
        platform.MainWindow().move(screen->geometry().topLeft() + QPoint(20, 20));
        QApplication::processEvents();
        ASSERT_EQ(surface.DevicePixelRatio(), ratio);

        // The program's own strip, as the program has it.
        const std::filesystem::path strip = ToPath(dir.filePath("Mirelo.bmp"));
        surface.UseDrawnStrips(strip, StripCache(ToPath(dir.filePath("cache")), "test"));
        ASSERT_TRUE(surface.LoadStrip(strip));
        board = game::BoardGrid(12, 6, 4);
        game::DealPanels(board, platform.Get().random, game::kTrue);
        game::DrawBoard(board, surface);
        QApplication::processEvents();
        shown = WithoutRatio(platform.MainWindow().grab().toImage());
    }

    const qreal ratio = GetParam();
    const int panel = static_cast<int>(std::lround(32 * ratio));
    QTemporaryDir dir;
    QtPlatform platform;
    QtSurface &surface = static_cast<QtSurface &>(platform.Get().surface);
    game::BoardGrid board;
    QImage shown;
};

TEST_P(CrispBoardTest, EveryPanelIsThePaintersOwnPictureAtItsSize) {
    ASSERT_EQ(shown.size(), QSize(6 * panel, 4 * panel));
    for (int col = 0; col < 6; ++col)
        for (int row = 0; row < 4; ++row) {
            const int tile = board(col, row).Picture;
            EXPECT_EQ(shown.copy(col * panel, row * panel, panel, panel), art::PaintTile(tile, panel))
                << "panel " << col << "," << row << ", tile " << tile;
        }
}

TEST_P(CrispBoardTest, NoFramePixelIsBlendedWithTheCard) {
    const int edge = art::CardEdgePixels(panel);
    int blended = 0;
    for (int col = 0; col < 6; ++col)
        for (int row = 0; row < 4; ++row) {
            const int left = col * panel, top = row * panel, middle = panel / 2;
            // Across each side of the frame, on the panel's middle row and column.
            for (int d = 0; d < 2 * edge + 1; ++d) {
                const QPoint across[] = {{left + d, top + middle},
                                         {left + panel - 1 - d, top + middle},
                                         {left + middle, top + d},
                                         {left + middle, top + panel - 1 - d}};
                for (const QPoint at : across) {
                    const QRgb pixel = shown.pixel(at);
                    if (IsBlendOf(pixel, art::kCardEdgeColour, art::kCardColour)) {
                        ++blended;
                        ADD_FAILURE() << "blended at " << at.x() << "," << at.y() << ": " << std::hex << pixel;
                    }
                }
            }
        }
    EXPECT_EQ(blended, 0);
}

INSTANTIATE_TEST_SUITE_P(AtRatio, CrispBoardTest, testing::Values(1.25, 1.5, 2.5),
                         [](const testing::TestParamInfo<qreal> &info) {
                             return "x" + std::to_string(int(info.param * 100));
                         });

} // namespace
} // namespace mirelo::platform::qt
