/*
 * Shared helpers for the store tests: they snapshot and fill a score table through its public
 * accessors, move whole files to and from byte vectors, recompute the file's bit scrambling and
 * the bit layout of stored times independently of the code under test, and run a test body in a
 * child process without root rights.
 */
#include "StoreTestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace mirelo::store::test {

namespace fs = std::filesystem;

TableContents ContentsOf(const clsScoreLoader &table) {
    TableContents c;
    for (std::int16_t i = 0; i < clsScoreLoader::kLevelCount; ++i) {
        c.times[i] = table.HighScore(i);
        c.names[i] = table.TopName(i);
    }
    for (std::int16_t i = 0; i < clsScoreLoader::kSettingCount; ++i)
        c.flags[i] = table.Setting(i);
    return c;
}

// RegistScore sets each level's time and name together, then each setting is written in turn.
void Fill(clsScoreLoader &table, const TableContents &contents) {
    for (std::int16_t i = 0; i < clsScoreLoader::kLevelCount; ++i)
        table.RegistScore(static_cast<std::uint8_t>(i), contents.times[i], contents.names[i]);
    for (std::int16_t i = 0; i < clsScoreLoader::kSettingCount; ++i)
        table.SetSetting(i, contents.flags[i]);
}

std::ostream &operator<<(std::ostream &out, const TableContents &contents) {
    out << "times";
    for (auto t : contents.times)
        out << ' ' << t;
    out << " | name lengths";
    for (const auto &n : contents.names)
        out << ' ' << n.size();
    out << " | flags";
    for (auto f : contents.flags)
        out << ' ' << f;
    return out;
}

Bytes ReadAll(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path &file, const Bytes &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

Bytes Scrambled(Bytes file) {
    // Bit p lives in byte p / 8 at position p % 8, least significant first, and bits below 32 are
    // never touched; because chosen bits are flipped with XOR, a second pass undoes the first.
    for (std::size_t p = 32; p < 8 * file.size(); ++p) {
        const double x = static_cast<double>(p);
        if (std::sin(x * x) > 0) file[p / 8] ^= static_cast<std::uint8_t>(1u << (p % 8));
    }
    return file;
}

namespace {
std::size_t CopyBit(int copy, int level, int bit) {
    // Each copy spans 135 bits, five 27-bit times, after a 36-bit start: copy 1, level 2, bit 3
    // gives 36 + 135 + 54 + 3 = 228, which is bit 4 of byte 28.
    return static_cast<std::size_t>(36 + 135 * copy + 27 * level + bit);
}
} // namespace

std::int32_t CopyValue(const Bytes &plain, int copy, int level) {
    std::int32_t value = 0;
    for (int b = 0; b < 27; ++b) {
        const std::size_t p = CopyBit(copy, level, b);
        value |= ((plain[p / 8] >> (p % 8)) & 1) << b;
    }
    return value;
}

void SetCopyValue(Bytes &plain, int copy, int level, std::int32_t value) {
    for (int b = 0; b < 27; ++b) {
        const std::size_t p = CopyBit(copy, level, b);
        const auto mask = static_cast<std::uint8_t>(1u << (p % 8));
        plain[p / 8] = static_cast<std::uint8_t>(((value >> b) & 1) ? plain[p / 8] | mask : plain[p / 8] & ~mask);
    }
}

int RunUnprivileged(const std::function<int()> &body) {
    // The child drops supplementary groups and the group id before the user id, since after setuid
    // it could no longer change them; any failure exits with 100, and the 101 below marks an
    // exception thrown by body.
    const pid_t child = ::fork();
    if (child == 0) {
        // What setpriv --reuid=65534 --regid=65534 --clear-groups does.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        int status = 101;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    // A failed fork, a failed wait or a child ended by a signal all give -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace mirelo::store::test
