// Writes a few valid best-time files into the directory given as the argument:
// the seeds from which the fuzzer mutates.
#include "store/clsScoreLoader.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using mirelo::store::clsScoreLoader;

// One corpus file: its name in the directory, each level's time and name, and the setting flags
// that go into the table before it is saved.
struct Seed {
    const char *name;
    std::array<std::int32_t, clsScoreLoader::kLevelCount> times;
    std::array<std::u16string, clsScoreLoader::kLevelCount> names;
    std::array<std::int16_t, clsScoreLoader::kSettingCount> flags;
    std::size_t oldFileBytes; // a longer file saved over, whose tail stays
};

} // namespace

// Each seed becomes a file by filling a fresh clsScoreLoader and saving it, so every seed is
// written by the loader itself.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    const fs::path dir = argv[1];
    fs::create_directories(dir);

    // 63 + 2 (the emoji is a surrogate pair in UTF-16) + 62 = 127 code units, the longest name the
    // fuzzer's check accepts, with the pair in the middle.
    const std::u16string longName = std::u16string(63, u'名') + u"😀" + std::u16string(62, u'x');
    // full.dat holds the extremes the fuzzer allows: times 0, 1 and 134217727, longest names, and
    // every flag -1; the flags are only ever 0 or -1.
    const Seed seeds[] = {
        {"default.dat",
         {mirelo::store::NO_TIME, mirelo::store::NO_TIME, mirelo::store::NO_TIME, mirelo::store::NO_TIME,
          mirelo::store::NO_TIME},
         {u"名前なし", u"名前なし", u"名前なし", u"名前なし", u"名前なし"},
         {0, 0, 0, 0},
         0},
        {"full.dat",
         {0, 83123, 134217727, 1, 600000},
         {longName, longName, longName, longName, longName},
         {-1, -1, -1, -1},
         0},
        {"mixed.dat",
         {4500, 17000, 52000, 120000, 610000},
         {u"A", u"はなこ", u"𠮷", u"Player 4", u"ｶﾀｶﾅ"},
         {-1, 0, 0, 0},
         0},
        {"tail.dat", {12345, 23456, 34567, 45678, 56789}, {u"一", u"二", u"三", u"四", u"五"}, {0, 0, -1, 0}, 2000},
    };
    for (const Seed &seed : seeds) {
        const fs::path file = dir / seed.name;
        // Only tail.dat is saved over an existing file: 2000 bytes of 0x5A are written first, more
        // than a full save writes.
        fs::remove(file);
        if (seed.oldFileBytes > 0) {
            std::ofstream old(file, std::ios::binary);
            old << std::string(seed.oldFileBytes, '\x5A');
        }
        clsScoreLoader table;
        table.SetFileName(file);
        for (std::uint8_t i = 0; i < clsScoreLoader::kLevelCount; ++i)
            table.RegistScore(i, seed.times[i], seed.names[i]);
        for (std::int16_t i = 0; i < clsScoreLoader::kSettingCount; ++i)
            table.SetSetting(i, seed.flags[i]);
        table.SaveFile();
    }
    return 0;
}
