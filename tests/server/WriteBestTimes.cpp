// Test tool: writes a best-time file with the given times of levels 1 to 5, as the
// game would after those games, so a test can report them without playing.
// usage: mirelo_write_best_times FILE MS1 MS2 MS3 MS4 MS5
#include "store/clsScoreLoader.h"

#include <iostream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2 + mirelo::store::clsScoreLoader::kLevelCount) {
        std::cerr << "usage: mirelo_write_best_times FILE MS1 MS2 MS3 MS4 MS5\n";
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
