// LoadFile and SaveFile of a full best-time table (five names of 127 code
// units, a 1347-byte file), each beside a plain read or write of the same
// bytes as the limit; and the scrambling mask computed by the sine or looked up.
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
using mirelo::clsScoreLoader;

// A directory on the disk (not in memory) with a saved full table in it.
class FullTableFile {
public:
    FullTableFile() {
        std::string pattern = (fs::temp_directory_path() / "mirelo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
        Table().SaveFile();
        if (fs::file_size(File()) != 77 + 5 * 254) std::abort();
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
        for (std::uint8_t i = 0; i < 5; ++i)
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
        benchmark::DoNotOptimize(table.HighScore(4));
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
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

std::vector<char> FileImage() {
    std::vector<char> bytes(77 + 5 * 254, 'x');
    return bytes;
}

// Open, write the 1347 bytes in place, close, optionally flushed to the disk:
// what saving cannot beat without and with the guarantee of a whole file.
void BM_PlainWrite(benchmark::State &state) {
    const std::vector<char> bytes = FileImage();
    const std::string file = Fixture().Other().string();
    const bool flush = state.range(0) != 0;
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        if (flush) ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_PlainWrite)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The mask of every scrambled bit of a full file, by each rule.
template <bool (*MaskBit)(std::int32_t)>
void BM_MaskOfAFullFile(benchmark::State &state) {
    for (auto _ : state) {
        int set = 0;
        for (std::int32_t p = 32; p < 8 * (77 + 5 * 254); ++p)
            set += MaskBit(p) ? 1 : 0;
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_MaskOfAFullFile<mirelo::SineMaskBit>)->Name("BM_MaskOfAFullFile/sine");
BENCHMARK(BM_MaskOfAFullFile<mirelo::TableMaskBit>)->Name("BM_MaskOfAFullFile/table");

} // namespace

BENCHMARK_MAIN();
