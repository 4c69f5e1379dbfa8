#pragma once
#include "TempDir.h"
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
    std::array<std::int32_t, clsScoreLoader::kLevelCount> times;
    std::array<std::u16string, clsScoreLoader::kLevelCount> names;
    std::array<std::int16_t, clsScoreLoader::kSettingCount> flags;
    bool operator==(const TableContents &) const = default;
};
TableContents ContentsOf(const clsScoreLoader &table);
void Fill(clsScoreLoader &table, const TableContents &contents);
// Readable form for failure messages.
std::ostream &operator<<(std::ostream &out, const TableContents &contents);

using mirelo::test::TempDir;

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
