// DealPanels + DrawBoard at level 5 (18 x 14 cells, 126 pairs) on the real Qt
// surface, face down (green squares with frames) and face up (tile copies from a
// full strip), with the shown window repainted once per draw as in the game. Beside
// them, a copy of the whole surface (memcpy of its pixels) as the limit.
#include "game/Board.h"
#include "platform/Misc.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using mirelo::platform::qt::QtPlatform;

// The platform with the main window fitted to the largest board, shown, and a full
// strip of 126 tiles loaded.
struct Setup {
    Setup() {
        if (!dir.isValid()) std::abort();
        QImage strip(126 * 32, 32, QImage::Format_RGB32);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                strip.setPixel(x, y, qRgb(x % 251, (x / 32) * 2, y * 8));
        const QString file = dir.filePath("Mirelo.bmp");
        if (!strip.save(file, "BMP")) std::abort();
        auto &p = platform.Get();
        if (!p.surface.LoadStrip(mirelo::platform::qt::ToPath(file))) std::abort();
        mirelo::platform::Misc::FitAndCenter(p.window, 576, 448);
        platform.ShowMainWindow();
        QApplication::processEvents();
    }
    QTemporaryDir dir;
    QtPlatform platform;
};

Setup *setup = nullptr;

void BM_DealAndDrawLevel5(benchmark::State &state) {
    const auto faceUp = static_cast<std::int16_t>(state.range(0) ? mirelo::kTrue : mirelo::kFalse);
    const mirelo::LevelInfo &level = mirelo::kLevels[4];
    mirelo::BoardGrid board(level.PairCount, level.Cols, level.Rows);
    auto &p = setup->platform.Get();
    for (auto _ : state) {
        mirelo::DealPanels(board, p.random, faceUp);
        mirelo::DrawBoard(board, p.surface);
    }
    state.SetLabel(faceUp ? "face up (tile copies)" : "face down (fill + frame)");
}
BENCHMARK(BM_DealAndDrawLevel5)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The repaint alone, which DrawBoard ends with.
void BM_RefreshOnly(benchmark::State &state) {
    auto &surface = setup->platform.Get().surface;
    for (auto _ : state)
        surface.Refresh();
}
BENCHMARK(BM_RefreshOnly)->Unit(benchmark::kMicrosecond);

// The limit: every pixel of the surface copied once.
void BM_CopyWholeSurface(benchmark::State &state) {
    const QImage &image = setup->platform.SurfaceImage();
    std::vector<uchar> target(static_cast<std::size_t>(image.sizeInBytes()));
    for (auto _ : state) {
        std::memcpy(target.data(), image.constBits(), target.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(target.size()));
}
BENCHMARK(BM_CopyWholeSurface)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
