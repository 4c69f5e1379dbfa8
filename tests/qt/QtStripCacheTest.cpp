// The program's own strip at ratios it ships none for: drawn at the panels' size,
// kept in the cache, taken from it at the next start, and never trusted when the
// kept file is damaged or made for something else.
#include "platform/qt/QtStripCache.h"
#include "platform/qt/QtStrip.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/QtText.h"
#include "platform/qt/art/TilePainter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace mirelo::platform::qt {
namespace {

constexpr int kTiles = 126;

class StripCacheTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The program's strip file; at the ratios drawn, only its being a picture counts.
        QImage plain(kTiles * 32, 32, QImage::Format_RGB32);
        plain.fill(Qt::red);
        ASSERT_TRUE(plain.save(dir.filePath("Mirelo.bmp")));
    }
    std::filesystem::path File(const QString &name) const { return ToPath(dir.filePath(name)); }
    // The strip with all its tiles drawn.
    static ProgramStrip Finished(ProgramStrip strip) {
        if (strip.drawing) strip.drawing->EnsureTiles(0, kTiles - 1);
        return strip;
    }
    ProgramStrip Load(qreal ratio) const { return Finished(LoadProgramStripAt(File("Mirelo.bmp"), ratio, cache)); }
    static QImage Pixels(QImage image) {
        image.setDevicePixelRatio(1);
        return image;
    }

    QTemporaryDir dir;
    StripCache cache{ToPath(dir.filePath("cache")), "2.2.0"};
};

TEST_F(StripCacheTest, AStripDrawnOnceIsReadBackAtTheNextStart) {
    const ProgramStrip first = Load(1.25);
    ASSERT_TRUE(first.made);
    EXPECT_EQ(Pixels(first.image), art::PaintStrip(40));
    EXPECT_EQ(first.image.devicePixelRatio(), 1.25);
    ASSERT_TRUE(cache.Write(1.25, first.source, first.image));
    EXPECT_EQ(cache.FileFor(1.25), File("cache/Mirelo@1.25x-2.2.0.cache"));

    const ProgramStrip second = Load(1.25);
    EXPECT_FALSE(second.made);
    EXPECT_EQ(Pixels(second.image), Pixels(first.image));
    EXPECT_EQ(second.image.devicePixelRatio(), 1.25);
    // Each ratio and each version has a file of its own.
    EXPECT_TRUE(Load(1.5).made);
    EXPECT_TRUE(LoadProgramStripAt(File("Mirelo.bmp"), 1.25, StripCache(File("cache"), "2.3.0")).made);
    // Drawn tile by tile as they are wanted.
    const ProgramStrip drawing = LoadProgramStripAt(File("Mirelo.bmp"), 1.75, cache);
    ASSERT_TRUE(drawing.drawing);
    EXPECT_FALSE(drawing.drawing->IsComplete());
    drawing.drawing->EnsureTiles(3, 4);
    EXPECT_EQ(Pixels(drawing.image).copy(3 * 56, 0, 56, 56), art::PaintTile(3, 56));
}

TEST_F(StripCacheTest, ADamagedOrForeignFileIsNeverTakenAndIsReplaced) {
    const QImage drawn = art::PaintStrip(40);
    const std::filesystem::path kept = cache.FileFor(1.25);
    const auto edit = [&](const std::function<void(QByteArray &)> &change) {
        QFile file(ToQString(kept));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        change(bytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    struct Case {
        const char *name;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases{
        {"a pixel changed", [&] { edit([](QByteArray &b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 1); }); }},
        {"the header's ratio changed", [&] { edit([](QByteArray &b) { b[32] = char(b[32] ^ 1); }); }},
        {"cut short", [&] { edit([](QByteArray &b) { b.chop(4); }); }},
        {"longer", [&] { edit([](QByteArray &b) { b.append("more"); }); }},
        {"empty", [&] { edit([](QByteArray &b) { b.clear(); }); }},
        {"not a strip at all", [&] { edit([](QByteArray &b) { b.fill('x'); }); }},
        {"another version's strip",
         [&] {
             const StripCache other(File("cache"), "2.1.0");
             ASSERT_TRUE(other.Write(1.25, 0, drawn));
             std::filesystem::rename(other.FileFor(1.25), kept);
         }},
        {"a strip made from something else", [&] { ASSERT_TRUE(cache.Write(1.25, 42, drawn)); }},
        {"a directory",
         [&] {
             std::filesystem::remove(kept);
             std::filesystem::create_directory(kept);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(kept);
        ASSERT_TRUE(cache.Write(1.25, 0, drawn));
        c.spoil();
        EXPECT_TRUE(cache.Read(1.25, 0, drawn.size()).isNull());
        const ProgramStrip again = Load(1.25);
        EXPECT_TRUE(again.made);
        EXPECT_EQ(Pixels(again.image), drawn);
        // Kept anew, over what was there (a directory stays: it is not the program's).
        if (!std::filesystem::is_directory(kept)) {
            ASSERT_TRUE(cache.Write(1.25, again.source, again.image));
            EXPECT_FALSE(Load(1.25).made);
        }
    }
}

TEST_F(StripCacheTest, AShippedStripIsKeptDecodedUntilItChanges) {
    QImage shipped(kTiles * 64, 64, QImage::Format_RGB32);
    shipped.fill(Qt::blue);
    ASSERT_TRUE(shipped.save(dir.filePath("Mirelo@2x.png")));
    const ProgramStrip first = Load(2);
    ASSERT_TRUE(first.made);
    EXPECT_EQ(Pixels(first.image), shipped); // the shipped pictures, not drawn again
    ASSERT_TRUE(cache.Write(2, first.source, first.image));
    EXPECT_FALSE(Load(2).made);

    shipped.fill(Qt::green); // an update ships another strip
    ASSERT_TRUE(shipped.save(dir.filePath("Mirelo@2x.png")));
    // As a package would leave it, with a later time even on a coarse clock.
    std::filesystem::last_write_time(File("Mirelo@2x.png"),
                                     std::filesystem::last_write_time(File("Mirelo@2x.png")) + std::chrono::seconds(1));
    const ProgramStrip updated = Load(2);
    EXPECT_TRUE(updated.made);
    EXPECT_EQ(Pixels(updated.image), shipped);

    // Without a shipped strip for a whole ratio, it is drawn.
    EXPECT_EQ(Pixels(Load(4).image), art::PaintStrip(128));
}

TEST_F(StripCacheTest, ACacheThatCannotBeWrittenOnlyCostsTheKeeping) {
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const StripCache nowhere(File("file/cache"), "2.2.0");
    const ProgramStrip strip = Finished(LoadProgramStripAt(File("Mirelo.bmp"), 1.5, nowhere));
    EXPECT_EQ(Pixels(strip.image), art::PaintStrip(48));
    EXPECT_FALSE(nowhere.Write(1.5, strip.source, strip.image));
}

// The surface keeps what it drew on its own; a player's own strip is only scaled.
TEST_F(StripCacheTest, TheSurfaceDrawsAndKeepsOnlyTheProgramsStrip) {
    const std::filesystem::path kept = cache.FileFor(1.25);
    {
        QtSurface surface(1.25);
        surface.UseDrawnStrips(File("Mirelo.bmp"), cache);
        surface.ReadStripAhead(File("Mirelo.bmp"));
        ASSERT_TRUE(surface.LoadStrip(File("Mirelo.bmp")));
        // A tile is there when it is copied, whatever the drawing has reached.
        surface.CopyFromStrip(32, 0, 32, 32, 125 * 32, 0);
        EXPECT_EQ(Pixels(surface.Image()).copy(40, 0, 40, 40), art::PaintTile(125, 40));
    } // waits for the strip to be finished and kept
    EXPECT_EQ(Pixels(cache.Read(1.25, 0, QSize(kTiles * 40, 40))), art::PaintStrip(40));
    struct stat before {};
    ASSERT_EQ(::stat(kept.c_str(), &before), 0);

    QtSurface surface(1.25);
    surface.UseDrawnStrips(File("Mirelo.bmp"), cache);
    ASSERT_TRUE(surface.LoadStrip(File("Mirelo.bmp")));
    EXPECT_EQ(Pixels(surface.Strip()), art::PaintStrip(40));

    std::filesystem::create_directory(File("own"));
    ASSERT_TRUE(std::filesystem::copy_file(File("Mirelo.bmp"), File("own/Mirelo.bmp")));
    ASSERT_TRUE(surface.LoadStrip(File("own/Mirelo.bmp")));
    EXPECT_EQ(surface.Strip().size(), QSize(kTiles * 40, 40));
    EXPECT_EQ(surface.Strip().pixel(100, 20), qRgb(255, 0, 0)); // the player's pictures, scaled
    struct stat after {};
    ASSERT_EQ(::stat(kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino); // read, not written again
}

// The screen's ratio may change before the window is first shown (it opens on another
// screen): each strip drawn meanwhile is kept once the window is shown, and the
// change waits for none of them.
TEST_F(StripCacheTest, RatioChangesBeforeTheWindowIsShownKeepEveryStripAfterwards) {
    QtSurface surface(1.25);
    surface.UseDrawnStrips(File("Mirelo.bmp"), cache);
    ASSERT_TRUE(surface.LoadStrip(File("Mirelo.bmp")));
    ASSERT_TRUE(surface.SetDevicePixelRatio(1.5));
    ASSERT_TRUE(surface.SetDevicePixelRatio(1.75));
    EXPECT_FALSE(std::filesystem::exists(cache.FileFor(1.25))); // not before the window is shown
    surface.WindowShown();
    QtSurface later(2.5); // waits for nothing of the first surface's
    for (const qreal ratio : {1.25, 1.5, 1.75}) {
        const int panel = static_cast<int>(std::lround(32 * ratio));
        for (int tries = 0; tries < 500 && cache.Read(ratio, 0, QSize(kTiles * panel, panel)).isNull(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(Pixels(cache.Read(ratio, 0, QSize(kTiles * panel, panel))), art::PaintStrip(panel)) << ratio;
    }
}

// Where 32 x ratio is no whole number, the strip's panels are whole device pixels and
// a tile is still copied from where it lies.
TEST_F(StripCacheTest, APanelOfAnUnevenRatioComesFromItsTile) {
    QtSurface surface(1.1);
    surface.UseDrawnStrips(File("Mirelo.bmp"), cache);
    ASSERT_TRUE(surface.LoadStrip(File("Mirelo.bmp")));
    ASSERT_EQ(surface.Strip().size(), QSize(kTiles * 35, 35));
    surface.CopyFromStrip(32, 0, 32, 32, 2 * 32, 0);
    EXPECT_EQ(Pixels(surface.Image()).copy(35, 0, 35, 35), art::PaintTile(2, 35));

    // A panel a device pixel wider and taller than the tile (logical 64 to 95 covers
    // device 70 to 105): its frame is whole on every side, its middle repeated once.
    surface.CopyFromStrip(64, 64, 32, 32, 3 * 32, 0);
    const QImage panel = Pixels(surface.Image()).copy(70, 70, 36, 36);
    const QImage tile = art::PaintTile(3, 35);
    const int edge = art::CardEdgePixels(35);
    const auto from = [](int i) { return i < 17 ? i : i - 1; }; // the tile's pixel a panel's pixel shows
    for (int i = 0; i < 36; ++i)
        for (int d = 0; d < edge; ++d) {
            EXPECT_EQ(panel.pixel(i, d), tile.pixel(from(i), d)) << i;
            EXPECT_EQ(panel.pixel(i, 35 - d), tile.pixel(from(i), 34 - d)) << i;
            EXPECT_EQ(panel.pixel(d, i), tile.pixel(d, from(i))) << i;
            EXPECT_EQ(panel.pixel(35 - d, i), tile.pixel(34 - d, from(i))) << i;
        }
    EXPECT_EQ(panel.copy(0, 0, 17, 17), tile.copy(0, 0, 17, 17));
    EXPECT_EQ(panel.copy(18, 18, 18, 18), tile.copy(17, 17, 18, 18));
}

} // namespace
} // namespace mirelo::platform::qt
