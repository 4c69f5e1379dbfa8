// Test tool: writes a best-time file with the given times of every level, as the
// game would after those games, so a test can report them without playing.
// usage: mirelo_write_best_times FILE MS1 ... MSn (one time per level)
#include "store/clsScoreLoader.h"

#include <iostream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2 + mirelo::store::clsScoreLoader::kLevelCount) {
        std::cerr << "usage: mirelo_write_best_times FILE MS1 ... MS" << mirelo::store::clsScoreLoader::kLevelCount
                  << "\n";
        return 2;
    }
    mirelo::store::clsScoreLoader table;
    table.SetFileName(argv[1]);
    table.LoadFile();
    for (std::int16_t level = 0; level < mirelo::store::clsScoreLoader::kLevelCount; ++level) {
        table.SetHighScore(level, std::stoi(argv[2 + level]));
        table.SetTopName(level, u"テスト");
    }
    table.SaveFile();
    return 0;
}
