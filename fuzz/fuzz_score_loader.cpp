// Feeds arbitrary bytes to the best-time loader as its file, then checks that
// the loaded table is one the file can hold and that saving and loading it
// again gives the same table and the same bytes.
#include "store/BestTimeLayout.h"
#include "store/clsScoreLoader.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mirelo::store::clsScoreLoader;

// One directory per process: $MIRELO_FUZZ_WORKDIR when set (run.sh removes it
// afterwards), else one on a memory file system when there is one, so that the
// save's flush to the disk costs nothing. libFuzzer ends with _Exit, so the
// directory cannot remove itself.
const fs::path &WorkDirectory() {
    static const fs::path dir = [] {
        const char *given = std::getenv("MIRELO_FUZZ_WORKDIR");
        const fs::path base = given != nullptr               ? fs::path(given)
                              : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                             : fs::temp_directory_path();
        fs::path made = base / ("mirelo-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(made);
        return made;
    }();
    return dir;
}

void WriteFile(const fs::path &file, const std::uint8_t *data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

std::vector<char> ReadFile(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameTable(const clsScoreLoader &a, const clsScoreLoader &b) {
    for (std::int16_t i = 0; i < clsScoreLoader::kLevelCount; ++i)
        if (a.HighScore(i) != b.HighScore(i) || a.TopName(i) != b.TopName(i)) return false;
    for (std::int16_t i = 0; i < clsScoreLoader::kSettingCount; ++i)
        if (a.Setting(i) != b.Setting(i)) return false;
    return true;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fs::path input = WorkDirectory() / "input.dat";
    const fs::path copy = WorkDirectory() / "copy.dat";
    WriteFile(input, data, size);

    clsScoreLoader loaded;
    loaded.SetFileName(input);
    loaded.LoadFile();

    // Every loaded value is one the file can hold.
    for (std::int16_t i = 0; i < clsScoreLoader::kLevelCount; ++i) {
        Check(loaded.HighScore(i) >= 0 && loaded.HighScore(i) <= 134217727);
        Check(!loaded.TopName(i).empty() && loaded.TopName(i).size() <= 127);
    }
    for (std::int16_t i = 0; i < clsScoreLoader::kSettingCount; ++i)
        Check(loaded.Setting(i) == 0 || loaded.Setting(i) == -1);

    // Loading never changes the file.
    Check(ReadFile(input) == std::vector<char>(data, data + size));

    // A save of the loaded table loads back as the same table, and saving that
    // again writes the same bytes.
    std::error_code ignored;
    fs::remove(copy, ignored);
    loaded.SetFileName(copy);
    loaded.SaveFile();
    const std::vector<char> firstSave = ReadFile(copy);
    Check(firstSave.size() >= mirelo::store::besttime::kSmallestFileBytes &&
          firstSave.size() <= mirelo::store::besttime::kMostBytesWritten);

    clsScoreLoader reloaded;
    reloaded.SetFileName(copy);
    reloaded.LoadFile();
    Check(SameTable(loaded, reloaded));

    fs::remove(copy, ignored);
    reloaded.SaveFile();
    Check(ReadFile(copy) == firstSave);
    return 0;
}
