#pragma once
#include "store/clsScoreLoader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mirelo::store::test {

using Bytes = std::vector<std::uint8_t>;

inline const std::u16string kDefaultName = u"名前なし";

// Everything a table holds, for comparing whole tables.
struct TableContents {
    std::array<std::int32_t, 5> times;
    std::array<std::u16string, 5> names;
    std::array<std::int16_t, 4> flags;
    bool operator==(const TableContents &) const = default;
};
TableContents ContentsOf(const clsScoreLoader &table);
void Fill(clsScoreLoader &table, const TableContents &contents);
// Readable form for failure messages.
std::ostream &operator<<(std::ostream &out, const TableContents &contents);

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    ~TempDir();
    const std::filesystem::path &Path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }
    // Names of the entries, sorted: shows a temporary file that was left behind.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

Bytes ReadAll(const std::filesystem::path &file);
void WriteAll(const std::filesystem::path &file, const Bytes &bytes);

// The file's scrambling, computed straight from its rule (sin(p * p) > 0) as an
// independent check; applying it twice restores the bytes.
Bytes Scrambled(Bytes file);

// One copy of one level's 27-bit time in an unscrambled file image.
std::int32_t CopyValue(const Bytes &plain, int copy, int level);
void SetCopyValue(Bytes &plain, int copy, int level, std::int32_t value);

// Runs `body` in a child process; as root the child first becomes "nobody"
// with no supplementary groups, so that permission bits are obeyed. Returns the child's exit status (or -1
// when it did not exit normally).
int RunUnprivileged(const std::function<int()> &body);

} // namespace mirelo::store::test
