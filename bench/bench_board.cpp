// DealPanels + DrawBoard at level 5 (18 x 14 cells, 126 pairs) on the real Qt
// surface, face down (green squares with frames) and face up (tile copies from a
// full strip), ending with the request for a repaint of the shown window as in the
// game; once on a screen of device pixel ratio 1 and once on one of ratio 2 (four times
// the pixels). The paint itself, made on the event loop, is measured on its own.
// Beside them, a copy of the whole surface (memcpy of its pixels) at each ratio as
// the limit.
#include "game/Board.h"
#include "platform/Misc.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using mirelo::platform::qt::QtPlatform;

// A strip of 126 tiles drawn at a scale, as the asset tool writes them.
void WriteStrip(const QString &file, int scale) {
    QImage strip(126 * 32 * scale, 32 * scale, QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.setPixel(x, y, qRgb(x % 251, (x / (32 * scale)) * 2, y * 8 / scale));
    if (!strip.save(file, "BMP")) std::abort();
}

// The platform with the main window fitted to the largest board, shown, and a full
// strip of 126 tiles (with its 2x version) loaded.
struct Setup {
    Setup() {
        if (!dir.isValid()) std::abort();
        WriteStrip(dir.filePath("Mirelo.bmp"), 1);
        WriteStrip(dir.filePath("Mirelo@2x.bmp"), 2);
        auto &p = platform.Get();
        if (!p.surface.LoadStrip(mirelo::platform::qt::ToPath(dir.filePath("Mirelo.bmp")))) std::abort();
        mirelo::platform::Misc::FitAndCenter(p.window, 576, 448);
        platform.ShowMainWindow();
        QApplication::processEvents();
    }

    // Moves the window to a screen of the given device pixel ratio; false if there is none.
    bool MoveToRatio(qreal ratio) {
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->devicePixelRatio() == ratio) {
                platform.MainWindow().move(screen->geometry().topLeft() + QPoint(20, 20));
                QApplication::processEvents();
                return platform.SurfaceImage().devicePixelRatio() == ratio;
            }
        return false;
    }

    QTemporaryDir dir;
    QtPlatform platform;
};

Setup *setup = nullptr;

void DealAndDrawLevel5(benchmark::State &state, qreal ratio) {
    if (!setup->MoveToRatio(ratio)) return state.SkipWithError("no screen of that ratio");
    const auto faceUp = static_cast<std::int16_t>(state.range(0) ? mirelo::game::kTrue : mirelo::game::kFalse);
    const mirelo::levels::LevelInfo &level = mirelo::levels::kLevels.back();
    mirelo::game::BoardGrid board(level.PairCount, level.Cols, level.Rows);
    auto &p = setup->platform.Get();
    for (auto _ : state) {
        mirelo::game::DealPanels(board, p.random, faceUp);
        mirelo::game::DrawBoard(board, p.surface);
    }
    state.SetLabel(faceUp ? "face up (tile copies)" : "face down (fill + frame)");
    setup->MoveToRatio(1);
}

void BM_DealAndDrawLevel5(benchmark::State &state) { DealAndDrawLevel5(state, 1); }
BENCHMARK(BM_DealAndDrawLevel5)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DealAndDrawLevel5AtRatio2(benchmark::State &state) { DealAndDrawLevel5(state, 2); }
BENCHMARK(BM_DealAndDrawLevel5AtRatio2)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The paint that shows a draw: DrawBoard ends by asking for it, and the window makes
// it once on the next pass of the event loop (a copy of the surface into the window's
// backing store), however many draws came before.
void BM_PaintWindow(benchmark::State &state) {
    QWidget &window = setup->platform.MainWindow();
    for (auto _ : state)
        window.repaint();
}
BENCHMARK(BM_PaintWindow)->Unit(benchmark::kMicrosecond);

// The limit: every pixel of the surface copied once.
void CopyWholeSurface(benchmark::State &state, qreal ratio) {
    if (!setup->MoveToRatio(ratio)) return state.SkipWithError("no screen of that ratio");
    const QImage &image = setup->platform.SurfaceImage();
    std::vector<uchar> target(static_cast<std::size_t>(image.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), image.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(target.size()));
    setup->MoveToRatio(1);
}

void BM_CopyWholeSurface(benchmark::State &state) { CopyWholeSurface(state, 1); }
BENCHMARK(BM_CopyWholeSurface)->Unit(benchmark::kMicrosecond);

void BM_CopyWholeSurfaceAtRatio2(benchmark::State &state) { CopyWholeSurface(state, 2); }
BENCHMARK(BM_CopyWholeSurfaceAtRatio2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // Two offscreen screens, of device pixel ratio 1 (the primary) and 2.
    QTemporaryDir configDir;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && configDir.isValid()) {
        QFile config(configDir.filePath("screens.json"));
        if (!config.open(QIODevice::WriteOnly)) return 1;
        config.write(R"({"screens": [
            {"name": "x1", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96, "dpr": 1},
            {"name": "x2", "x": 1600, "y": 0, "width": 3200, "height": 2400, "logicalDpi": 96, "dpr": 2}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mirelo");
    QApplication::setApplicationVersion("2.2.0");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto owned = std::make_unique<Setup>();
    setup = owned.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
