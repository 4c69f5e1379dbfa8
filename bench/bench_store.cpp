// LoadFile and SaveFile of a full best-time table (five names of 127 code
// units, a 1347-byte file), each beside the same work done with plain calls
// as the limit; and the scrambling of a whole file, bit by bit from the sine
// or a byte at a time from the table.
//
// The flush to the disk makes the save's figures vary with whatever else the
// disk does: compare them over interleaved repetitions, e.g.
//   bench_store --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//               --benchmark_report_aggregates_only=true
#include "store/BestTimeLayout.h"
#include "store/ScrambleMask.h"
#include "store/clsScoreLoader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mirelo::store::clsScoreLoader;
using mirelo::store::besttime::kMostBytesWritten;

// A directory on the disk (not in memory) with a saved full table in it.
class FullTableFile {
public:
    FullTableFile() {
        std::string pattern = (fs::temp_directory_path() / "mirelo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        Table().SaveFile();
        if (fs::file_size(File()) != kMostBytesWritten) std::abort();
    }
    ~FullTableFile() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path File() const { return dir_ / "Mirelo.dat"; }
    fs::path Other() const { return dir_ / "plain.dat"; }

    clsScoreLoader Table() const {
        clsScoreLoader table;
        table.SetFileName(File());
        for (std::uint8_t i = 0; i < clsScoreLoader::kLevelCount; ++i)
            table.RegistScore(i, 83123 * (i + 1), std::u16string(126, u'名') + u"x");
        table.SetSetting(0, -1);
        return table;
    }

private:
    fs::path dir_;
};

const FullTableFile &Fixture() {
    static const FullTableFile fixture;
    return fixture;
}

void BM_LoadFile(benchmark::State &state) {
    clsScoreLoader table;
    table.SetFileName(Fixture().File());
    for (auto _ : state) {
        table.LoadFile();
        benchmark::DoNotOptimize(table.HighScore(clsScoreLoader::kLevelCount - 1));
    }
}
BENCHMARK(BM_LoadFile);

// Open, read the 1347 bytes, close: what loading cannot beat.
void BM_PlainRead(benchmark::State &state) {
    std::vector<char> bytes(2048);
    const std::string file = Fixture().File().string();
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const ssize_t got = ::read(fd, bytes.data(), bytes.size());
        ::close(fd);
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_PlainRead);

// Temporary file, write, flush to the disk, rename, flush the directory.
void BM_SaveFile(benchmark::State &state) {
    const clsScoreLoader table = Fixture().Table();
    for (auto _ : state)
        table.SaveFile();
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same durable replace of the same 1347 bytes done with plain calls: what
// saving cannot beat while keeping a whole file through a crash.
void BM_PlainDurableReplace(benchmark::State &state) {
    const std::vector<char> bytes(kMostBytesWritten, 'x');
    const std::string file = Fixture().Other().string();
    const std::string temporary = file + ".tmp";
    const std::string directory = Fixture().Other().parent_path().string();
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), file.c_str());
        const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
}
BENCHMARK(BM_PlainDurableReplace)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Scrambling every bit of a full file, one bit at a time from the rule, or a
// byte at a time from the table.
void BM_ScrambleFullFileBitByBit(benchmark::State &state) {
    std::vector<std::uint8_t> image(kMostBytesWritten, 0x5A);
    for (auto _ : state) {
        for (std::int32_t p = 32; p < static_cast<std::int32_t>(8 * image.size()); ++p)
            if (mirelo::store::SineMaskBit(p))
                image[static_cast<std::size_t>(p / 8)] ^= static_cast<std::uint8_t>(1u << (p % 8));
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ScrambleFullFileBitByBit);

void BM_ScrambleFullFileFromTable(benchmark::State &state) {
    std::vector<std::uint8_t> image(kMostBytesWritten, 0x5A);
    for (auto _ : state) {
        mirelo::store::ScrambleImage(image);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_ScrambleFullFileFromTable);

} // namespace

BENCHMARK_MAIN();
