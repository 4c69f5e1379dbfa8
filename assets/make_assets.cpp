// Build tool: draws the picture strip and the program's icon into a directory,
// and the icon for the desktop's icon theme as PNG files <size>.png into another,
// one for each size given.
// Usage: mirelo_make_assets <output directory> [<icon theme directory> <size>...]

#include "IcoFile.h"
#include "IconArt.h"
#include "UnfilteredPng.h"
#include "platform/qt/art/TilePainter.h"

#include <QFile>
#include <QImageWriter>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

bool WriteFile(const std::filesystem::path &path, const QByteArray &bytes) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// The side in pixels a theme icon is drawn at, or 0 when the text is no such size.
int IconSize(const char *text) {
    constexpr int kLargestIcon = 1024;
    const char *const end = text + std::strlen(text);
    int size = 0;
    const auto [at, error] = std::from_chars(text, end, size);
    return error == std::errc() && at == end && size > 0 && size <= kLargestIcon ? size : 0;
}

} // namespace

int main(int argc, char **argv) {
    using namespace mirelo::assets;
    using mirelo::art::kTileSize;
    using mirelo::art::PaintStrip;
    if (argc == 1 || argc == 3) {
        std::fprintf(stderr, "usage: %s <output directory> [<icon theme directory> <size>...]\n", argv[0]);
        return 2;
    }
    std::vector<int> themeSizes;
    for (int i = 3; i < argc; ++i) {
        const int size = IconSize(argv[i]);
        if (size == 0) {
            std::fprintf(stderr, "not an icon size: %s\n", argv[i]);
            return 2;
        }
        themeSizes.push_back(size);
    }
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);

    // The strip, and the same strip drawn for screens of 2 and 3 device pixels per
    // pixel. The larger ones are compressed: as BMPs they would make up nearly all of
    // an installation.
    QImageWriter strip(QString::fromStdString((dir / "Mirelo.bmp").string()), "bmp");
    if (!strip.write(PaintStrip(kTileSize))) {
        std::fprintf(stderr, "cannot write Mirelo.bmp: %s\n", qPrintable(strip.errorString()));
        return 1;
    }
    for (const auto &[scale, name] : {std::pair{2, "Mirelo@2x.png"}, {3, "Mirelo@3x.png"}}) {
        if (!WriteFile(dir / name, UnfilteredPng(PaintStrip(kTileSize * scale)))) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }

    const QImage large = PaintIcon(48);
    const std::array icons{
        ToIcoImage(PaintIcon(32), 4, IconPalette16()),
        ToIcoImage(PaintIcon(16), 4, IconPalette16()),
        ToIcoImage(large, 8, ExactPalette(large, 256)),
    };
    if (!WriteFile(dir / "Mirelo.ico", IcoFile(icons))) {
        std::fprintf(stderr, "cannot write Mirelo.ico\n");
        return 1;
    }

    if (!themeSizes.empty()) {
        const std::filesystem::path themeDir(argv[2]);
        std::filesystem::create_directories(themeDir);
        for (const int size : themeSizes) {
            const std::string name = std::to_string(size) + ".png";
            if (!PaintIcon(size).save(QString::fromStdString((themeDir / name).string()), "png")) {
                std::fprintf(stderr, "cannot write %s\n", name.c_str());
                return 1;
            }
        }
    }
    return 0;
}
