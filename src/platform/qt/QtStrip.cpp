#include "QtStrip.h"

#include "QtBmp.h"
#include "QtPng.h"
#include "game/Levels.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirelo::platform::qt {

namespace {

// The largest scale the asset tool draws.
constexpr int kLargestScale = 3;

bool IsWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-9; }

// The strip drawn at a scale: the file itself at 1x; a larger one as PNG, else
// as BMP.
QImage ReadStripAtScale(const std::filesystem::path &file, int scale) {
    if (scale == 1) return ReadBmp(file);
    QImage strip = ReadPng(ScaledStripFile(file, scale, ".png"));
    return strip.isNull() ? ReadBmp(ScaledStripFile(file, scale, ".bmp")) : strip;
}

} // namespace

std::filesystem::path ScaledStripFile(const std::filesystem::path &file, int scale, const char *extension) {
    std::filesystem::path scaled = file;
    scaled.replace_filename(file.stem().string() + "@" + std::to_string(scale) + "x" + extension);
    return scaled;
}

QImage LoadStripAt(const std::filesystem::path &file, qreal ratio) {
    // The smallest drawn scale at or above the ratio, else the largest drawn one.
    QImage strip;
    int scale = 1;
    const int wanted = std::clamp(static_cast<int>(std::ceil(ratio - 1e-9)), 1, kLargestScale);
    for (int candidate = wanted; candidate <= kLargestScale && strip.isNull(); ++candidate) {
        strip = ReadStripAtScale(file, candidate);
        scale = candidate;
    }
    for (int candidate = wanted - 1; candidate >= 1 && strip.isNull(); --candidate) {
        strip = ReadStripAtScale(file, candidate);
        scale = candidate;
    }
    // The strip file itself must be a picture, whichever version is drawn; read
    // already when it is the one drawn.
    if (strip.isNull() || (scale != 1 && !IsBmp(file))) return {};

    const qreal factor = ratio / scale;
    // A strip drawn for this very ratio is taken as it is.
    if (std::abs(factor - 1) >= 1e-9) {
        const QSize size(static_cast<int>(std::lround(strip.width() * factor)),
                         static_cast<int>(std::lround(strip.height() * factor)));
        // Whole pixels keep a small strip crisp; a fractional step needs smoothing
        // to keep its lines even.
        strip = strip
                    .scaled(size, Qt::IgnoreAspectRatio,
                            IsWhole(factor) ? Qt::FastTransformation : Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    }
    strip.setDevicePixelRatio(ratio);
    return strip;
}

ProgramStrip LoadProgramStripAt(const std::filesystem::path &file, qreal ratio, const StripCache &cache) {
    if (ratio == 1 || ratio <= 0 || ratio > kLargestDrawnRatio) return {LoadStripAt(file, ratio)};
    if (!IsBmp(file)) return {};
    const int panel = static_cast<int>(std::lround(game::kPanelSize * ratio));
    const QSize size(panel * game::kTileCount, panel);
    const qreal panelRatio = qreal(panel) / game::kPanelSize;

    // A strip shipped for this ratio is taken, once decoded, from the cache.
    std::filesystem::path shipped;
    std::uint64_t source = 0;
    if (IsWhole(ratio)) {
        shipped = ScaledStripFile(file, static_cast<int>(std::lround(ratio)), ".png");
        source = StripCache::StampOf(shipped);
    }
    if (QImage kept = cache.Read(ratio, source, size); !kept.isNull()) {
        kept.setDevicePixelRatio(panelRatio);
        return {std::move(kept)};
    }
    if (source != 0) {
        if (QImage strip = ReadPng(shipped); strip.size() == size) {
            strip.setDevicePixelRatio(panelRatio);
            return {std::move(strip), true, source};
        }
    }
    auto drawing = std::make_shared<DrawnStrip>(panel, panelRatio);
    return {drawing->Image(), true, 0, std::move(drawing)};
}

} // namespace mirelo::platform::qt
