/*
 * Checks the byte layout of the best-time file that clsScoreLoader saves and loads, and how a save
 * fails. After four signature bytes, the file holds a scrambled image: byte 4 carries one bit per
 * setting flag, the first 72 bytes hold four copies of each level's time, and length-prefixed
 * UTF-16 little-endian names follow. The tests build expected images with the shared helpers, with
 * test::Scrambled turning a plain image into stored bytes and back. Each fixture save and load
 * uses a new clsScoreLoader, so a load sees only what is on disk. The FailedSave cases expect a
 * ScoreFileError naming the file and an unchanged directory.
 */
#include "store/BestTimeLayout.h"
#include "store/ScrambleMask.h"
#include "store/clsScoreLoader.h"

#include "StoreTestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

namespace mirelo::store {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ContentsOf;
using test::kDefaultName;
using test::TableContents;

// Copies count bytes starting at from; the caller keeps from + count within the vector.
Bytes Slice(const Bytes &bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

class BestTimeFile : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path file = dir / "Mirelo.dat";

    void Save(const TableContents &contents) {
        clsScoreLoader table;
        table.SetFileName(file);
        test::Fill(table, contents);
        table.SaveFile();
    }
    TableContents Load() {
        clsScoreLoader table;
        table.SetFileName(file);
        table.LoadFile();
        return ContentsOf(table);
    }
    // The default table as LoadFile sets it up for a new table.
    static TableContents Defaults() {
        // Every time is NO_TIME, every name the default name and all flags 0.
        return {{NO_TIME, NO_TIME, NO_TIME, NO_TIME, NO_TIME},
                {kDefaultName, kDefaultName, kDefaultName, kDefaultName, kDefaultName},
                {0, 0, 0, 0}};
    }
};

// The mask as ScrambleImage applies it: an all-zero image of the longest
// length it takes, scrambled.
Bytes ScrambledZeros() {
    // kMostBytesRead is the longest image ScrambleImage covers, so the mask is shown for every
    // position it can touch.
    Bytes image(besttime::kMostBytesRead);
    ScrambleImage(image);
    return image;
}

// Bit p counts from the lowest bit of byte 0: p = 35 is bit 3 of byte 4.
bool BitAt(const Bytes &bytes, std::size_t p) { return ((bytes[p / 8] >> (p % 8)) & 1) != 0; }

// Positions 32 to 63 are bytes 4 to 7. Both SineMaskBit and the table behind ScrambleImage must
// give the same 32 worked bits.
TEST(ScrambleMask, MatchesTheWorkedMaskOfPositions32To63) {
    const int expected[32] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0,
                              0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0};
    const Bytes mask = ScrambledZeros();
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(SineMaskBit(32 + i), expected[i] == 1) << 32 + i;
        EXPECT_EQ(BitAt(mask, 32 + i), expected[i] == 1) << 32 + i;
    }
}

// The signature's 32 bits are left as they are.
TEST(ScrambleMask, TableAgreesWithTheSineEverywhere) {
    // Across every bit of the longest image, the table must equal SineMaskBit from bit 32 on.
    const Bytes mask = ScrambledZeros();
    for (std::size_t p = 0; p < 8 * mask.size(); ++p)
        ASSERT_EQ(BitAt(mask, p), p >= 32 && SineMaskBit(static_cast<std::int32_t>(p))) << p;
}

// Five default name fields of 9 bytes after the 72-byte head make 72 + 45 = 117 bytes.
TEST_F(BestTimeFile, DefaultTableIsExactToTheByte) {
    Save(Defaults());
    const Bytes scrambled = test::ReadAll(file);
    ASSERT_EQ(scrambled.size(), 117u);
    const Bytes plain = test::Scrambled(scrambled);

    // The signature is compared in the stored bytes, since it is stored unscrambled.
    EXPECT_EQ(Slice(scrambled, 0, 4), (Bytes{'M', 'r', 'l', 'o'}));
    // Bytes 4 to 11 are checked both unscrambled and as stored, so a change to the layout or to
    // the mask shows up on its own.
    EXPECT_EQ(Slice(plain, 4, 8), (Bytes{0x00, 0xC0, 0x65, 0x52, 0x00, 0x2E, 0x93, 0x02}));
    EXPECT_EQ(Slice(scrambled, 4, 8), (Bytes{0x92, 0xF8, 0x97, 0x7D, 0x8E, 0xF5, 0xDD, 0xD7}));
    // One length byte and eight bytes of text. The field repeats at 72, 81, 90, 99 and 108.
    const Bytes defaultNameField{0x08, 0x0D, 0x54, 0x4D, 0x52, 0x6A, 0x30, 0x57, 0x30};
    for (int i = 0; i < clsScoreLoader::kLevelCount; ++i)
        EXPECT_EQ(Slice(plain, 72 + 9 * i, 9), defaultNameField) << "name " << i;
    // All twenty copies, four for each of the five levels, hold NO_TIME.
    for (int copy = 0; copy < 4; ++copy)
        for (int level = 0; level < clsScoreLoader::kLevelCount; ++level)
            EXPECT_EQ(test::CopyValue(plain, copy, level), NO_TIME) << copy << "/" << level;
}

// Setting flag i to -1 must change exactly bit i of byte 4 in the stored file, compared against
// the default save, and the table must load back as saved.
TEST_F(BestTimeFile, EachFlagIsOneBitOfByte4) {
    Save(Defaults());
    const Bytes base = test::ReadAll(file);
    for (std::int16_t flag = 0; flag < clsScoreLoader::kSettingCount; ++flag) {
        TableContents contents = Defaults();
        contents.flags[flag] = -1;
        Save(contents);
        Bytes expected = base;
        expected[4] ^= static_cast<std::uint8_t>(1u << flag);
        EXPECT_EQ(test::ReadAll(file), expected) << "flag " << flag;
        // Pins the stored byte for flag 0 alone, not only its difference from the default file.
        if (flag == 0) {
            EXPECT_EQ(test::ReadAll(file)[4], 0x93);
        }
        EXPECT_EQ(Load(), contents) << "flag " << flag;
    }
}

// A random name of `units` code units from ASCII, Japanese text and characters
// outside the BMP, never ending in half a surrogate pair.
std::u16string RandomName(std::mt19937 &random, std::size_t units) {
    // One-unit characters: ASCII, kana, kanji, a long-vowel mark and half-width katakana.
    static const std::u16string singles = u"Aaz09 _-~あいうえおカタカナ漢字名前々ー・ｱｶﾞ";
    // Each of these takes a surrogate pair, two code units.
    static const std::u16string pairs[] = {u"𠮷", u"😀", u"𩸽", u"🎴"};
    std::u16string name;
    while (name.size() < units) {
        // A pair is added only while two units remain, so the name ends at exactly units code
        // units, never on half a pair.
        if (units - name.size() >= 2 && random() % 4 == 0)
            name += pairs[random() % std::size(pairs)];
        else
            name += singles[random() % singles.size()];
    }
    return name;
}

TEST_F(BestTimeFile, RandomTablesSurviveASaveAndALoad) {
    // A fixed seed makes every round repeat exactly when a failure is looked into.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::int32_t> anyTime(0, 134217727);
    std::uniform_int_distribution<std::size_t> anyLength(1, 127);
    for (int round = 0; round < 200; ++round) {
        TableContents contents;
        std::size_t textBytes = 0;
        for (int i = 0; i < clsScoreLoader::kLevelCount; ++i) {
            contents.times[i] = anyTime(random);
            // Round 0 uses the longest name, 127 units, and round 1 the shortest, 1 unit; the
            // other rounds draw from 1 to 127.
            contents.names[i] = RandomName(random, round == 0 ? 127 : round == 1 ? 1 : anyLength(random));
            // Each code unit takes two bytes in the file.
            textBytes += 2 * contents.names[i].size();
        }
        // Round 0 pins the edges: 0, the largest 27-bit time, NO_TIME, 1 and one below the
        // largest.
        if (round == 0) contents.times = {0, 134217727, NO_TIME, 1, 134217726};
        // Round r sets flag i when bit i of r is set, so as r counts up every combination of flags
        // occurs.
        for (int i = 0; i < clsScoreLoader::kSettingCount; ++i)
            contents.flags[i] = static_cast<std::int16_t>((round >> i) & 1 ? -1 : 0);

        fs::remove(file); // else the longer file of the round before leaves its tail
        Save(contents);
        // 72 head bytes and five length bytes make 77, plus two bytes per code unit; five one-unit
        // names give 87.
        ASSERT_EQ(fs::file_size(file), 77 + textBytes) << "round " << round;
        ASSERT_EQ(Load(), contents) << "round " << round;
    }
}

// The image a table is saved as, following the file's rule one bit at a time
// with the tests' own helpers.
Bytes BitByBitImage(const TableContents &contents) {
    // The signature is put in plain and scrambled with the rest at the end; scrambling leaves its
    // 32 bits as they are.
    Bytes plain{'M', 'r', 'l', 'o'};
    plain.resize(72);
    // Any nonzero flag sets its bit.
    for (int i = 0; i < clsScoreLoader::kSettingCount; ++i)
        if (contents.flags[i] != 0) plain[4] |= static_cast<std::uint8_t>(1u << i);
    for (int copy = 0; copy < 4; ++copy)
        for (int level = 0; level < clsScoreLoader::kLevelCount; ++level)
            test::SetCopyValue(plain, copy, level, contents.times[level]);
    // Each name is a length byte of twice its units, then each unit low byte first.
    for (const std::u16string &name : contents.names) {
        plain.push_back(static_cast<std::uint8_t>(2 * name.size()));
        for (const char16_t unit : name) {
            plain.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            plain.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    // Turns the plain image into the bytes as stored.
    return test::Scrambled(plain);
}

TEST_F(BestTimeFile, BytesAndValuesAreThoseOfTheBitByBitRule) {
    std::mt19937 random(7);
    // Each round checks two things. The saved bytes must equal the image built bit by bit, and a
    // file of random bytes after the signature must load by the same rule.
    for (int round = 0; round < 100; ++round) {
        TableContents contents;
        for (int i = 0; i < clsScoreLoader::kLevelCount; ++i) {
            contents.times[i] = static_cast<std::int32_t>(random());
            contents.names[i] = RandomName(random, 1 + random() % 127);
        }
        for (int i = 0; i < clsScoreLoader::kSettingCount; ++i)
            contents.flags[i] = static_cast<std::int16_t>(random() % 2 ? -1 : 0);
        fs::remove(file);
        Save(contents);
        ASSERT_EQ(test::ReadAll(file), BitByBitImage(contents)) << "round " << round;

        // Any bytes after the signature: with all four copies equal each level
        // reads its copy, and the flags read as the bits say.
        Bytes noise(72 + random() % 1300);
        // The noise has at least the 72-byte head and at most 1371 bytes, and every byte is random
        // until the signature is put back.
        for (auto &byte : noise)
            byte = static_cast<std::uint8_t>(random());
        // Only the signature is fixed, so the file does not load as foreign.
        std::copy_n("Mrlo", 4, noise.begin());
        Bytes plain = test::Scrambled(noise);
        // Copies 1 to 3 are set equal to copy 0 in the plain image, so the four copies agree and
        // each level must load copy 0's value.
        for (int copy = 1; copy < 4; ++copy)
            for (int level = 0; level < clsScoreLoader::kLevelCount; ++level)
                test::SetCopyValue(plain, copy, level, test::CopyValue(plain, 0, level));
        test::WriteAll(file, test::Scrambled(plain));
        std::array<std::int16_t, clsScoreLoader::kSettingCount> flags{};
        // The expected flags are read from unscrambled byte 4: -1 where the bit is set, else 0.
        for (int i = 0; i < clsScoreLoader::kSettingCount; ++i)
            flags[i] = static_cast<std::int16_t>((plain[4] >> i) & 1 ? -1 : 0);
        const TableContents loaded = Load();
        EXPECT_EQ(loaded.flags, flags) << "round " << round;
        for (int level = 0; level < clsScoreLoader::kLevelCount; ++level)
            EXPECT_EQ(loaded.times[level], test::CopyValue(plain, 0, level))
                << "round " << round << ", level " << level;
    }
}

TEST_F(BestTimeFile, TimesKeepTheirLowest27Bits) {
    // Each pair is a saved time and the loaded one. Only 27 bits are kept, 0 to 134217727, so -1
    // loads as 134217727 and 134217728 + 83123 as 83123.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-1, 134217727}, {134217728, 0},         {134217728 + 83123, 83123},
        {INT32_MIN, 0},  {INT32_MAX, 134217727}, {-134217728, 0},
    };
    for (const auto &[saved, loaded] : cases) {
        TableContents contents = Defaults();
        contents.times[3] = saved;
        Save(contents);
        EXPECT_EQ(Load().times[3], loaded) << saved;
    }
}

TEST_F(BestTimeFile, NamesTheFileCannotHoldAreWrittenAsTheNearestItCan) {
    const std::u16string a126(126, u'あ');
    const std::u16string a127(127, u'あ');
    // A name keeps at most 127 code units. A surrogate pair that would be split by that cut is
    // dropped whole, and an empty name loads as the default name.
    const struct {
        const char *what;
        std::u16string saved;
        std::u16string loaded;
    } cases[] = {
        {"127 units", a127, a127},
        {"200 units are cut to 127", std::u16string(200, u'x'), std::u16string(127, u'x')},
        {"a pair across the cut goes whole", a126 + u"😀" + u"z", a126},
        {"a pair before the cut stays", std::u16string(125, u'x') + u"😀" + u"zz", std::u16string(125, u'x') + u"😀"},
        {"empty", u"", kDefaultName},
    };
    for (const auto &c : cases) {
        TableContents contents = Defaults();
        contents.names[1] = c.saved;
        Save(contents);
        EXPECT_EQ(Load().names[1], c.loaded) << c.what;
    }
}

// Flipping bit 5 of any one signature byte makes the file foreign. The load gives the defaults and
// does not rewrite the file.
TEST_F(BestTimeFile, ChangedSignatureLoadsAsForeign) {
    TableContents contents{{1, 2, 3, 4, 5}, {u"a", u"b", u"c", u"d", u"e"}, {-1, -1, -1, -1}};
    Save(contents);
    const Bytes good = test::ReadAll(file);
    for (std::size_t i = 0; i < 4; ++i) {
        Bytes bad = good;
        bad[i] ^= 0x20;
        test::WriteAll(file, bad);
        EXPECT_EQ(Load(), Defaults()) << "byte " << i;
        EXPECT_EQ(test::ReadAll(file), bad) << "loading changed the file";
    }
}

// Loading a missing file gives the defaults, and saving that table writes the file with nothing
// else beside it.
TEST_F(BestTimeFile, SaveAfterALoadWithoutAFileCreatesIt) {
    clsScoreLoader table;
    table.SetFileName(file);
    table.LoadFile();
    table.SaveFile();
    EXPECT_EQ(Load(), Defaults());
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Mirelo.dat"});
}

// The first Load under missing directories gives the defaults, and the Save creates both
// directories.
TEST_F(BestTimeFile, FirstSaveCreatesTheMissingDataDirectory) {
    file = dir / "data" / "Mirelo" / "Mirelo.dat";
    const TableContents contents{{10, 20, 30, 40, 50}, {u"一", u"二", u"三", u"四", u"五"}, {-1, 0, 0, 0}};
    EXPECT_EQ(Load(), Defaults());
    Save(contents);
    EXPECT_EQ(Load(), contents);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"data"});
}

TEST_F(BestTimeFile, SaveOverALongerFileKeepsItsTailUpTo4096Bytes) {
    // A huge file (a damaged disk) must not be copied whole on every save.
    const struct { std::size_t oldSize, savedSize; } cases[] = {{3000, 3000}, {1 << 20, 4096}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.oldSize);
        Bytes old(c.oldSize);
        for (std::size_t i = 0; i < old.size(); ++i)
            old[i] = static_cast<std::uint8_t>(i * 13 + 1);
        test::WriteAll(file, old);

        const TableContents contents{{10, 20, 30, 40, 50}, {u"一", u"二", u"三", u"四", u"五"}, {0, -1, 0, -1}};
        Save(contents);
        const Bytes saved = test::ReadAll(file);
        ASSERT_EQ(saved.size(), c.savedSize);
        // 87 = 72 + 5 + 2 × 5, the image length for five one-unit names.
        EXPECT_EQ(Slice(saved, 87, c.savedSize - 87), Slice(old, 87, c.savedSize - 87));
        EXPECT_EQ(Load(), contents);
    }
}

// group_read must survive the save even though the file's contents are replaced.
TEST_F(BestTimeFile, SaveKeepsThePermissionsOfTheOldFile) {
    test::WriteAll(file, {1, 2, 3});
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Save(Defaults());
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A save that cannot be done throws ScoreFileError naming the file, and leaves
// the directory exactly as it was.
class FailedSave : public BestTimeFile {
protected:
    // The old and new tables differ in every time and every name, so any part of a new image left
    // in the file shows.
    const TableContents oldContents{{1, 2, 3, 4, 5}, {u"古", u"い", u"記", u"録", u"だ"}, {-1, 0, 0, 0}};
    const TableContents newContents{{9, 9, 9, 9, 9}, {u"新", u"新", u"新", u"新", u"新"}, {0, 0, 0, -1}};

    // The error of a save of newContents, or none when it was reported as done.
    std::optional<ScoreFileError> SaveError(const fs::path &target) {
        // Only ScoreFileError becomes a value; any other exception passes through and fails the
        // test.
        clsScoreLoader table;
        table.SetFileName(target);
        test::Fill(table, newContents);
        try {
            table.SaveFile();
        } catch (const ScoreFileError &error) {
            return error;
        }
        return std::nullopt;
    }
    void ExpectFailure(const fs::path &target) { ExpectReported(SaveError(target), target); }
    // The error must name the target both through File() and within what().
    static void ExpectReported(const std::optional<ScoreFileError> &error, const fs::path &target) {
        ASSERT_TRUE(error.has_value()) << "the save to " << target << " was reported as done";
        EXPECT_EQ(error->File(), target);
        EXPECT_NE(std::string(error->what()).find(target.string()), std::string::npos) << error->what();
    }
};

TEST_F(FailedSave, WhereNoFileCanBeCreated) {
    test::WriteAll(dir / "plain", {1});
    // Nothing can be made below a regular file, and an empty path names no file, so all three
    // saves must fail.
    const fs::path targets[] = {dir / "plain" / "Mirelo.dat", dir / "plain" / "sub" / "Mirelo.dat", fs::path()};
    for (const fs::path &target : targets)
        ExpectFailure(target);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plain"});
}

TEST_F(FailedSave, OverADirectory) {
    fs::create_directory(file);
    ExpectFailure(file);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Mirelo.dat"});
}

TEST_F(FailedSave, WhenTheDiskTakesNoMoreBytes) {
    Save(oldContents);
    const Bytes old = test::ReadAll(file);
    // A file size limit makes the write fail part-way, as a full disk would (also for root).
    struct sigaction ignore {
    }, previous{};
    // Ignoring SIGXFSZ makes a write past the limit return an error instead of ending the process.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit limit{}, saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    // The limit of 50 bytes makes the save's write fail part-way. The limit and the signal action
    // are put back right after the save, before any check.
    limit.rlim_cur = 50;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::optional<ScoreFileError> error = SaveError(file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    // The old bytes stay, no temporary file remains, and the old contents still load.
    ExpectReported(error, file);
    EXPECT_EQ(test::ReadAll(file), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Mirelo.dat"});
    EXPECT_EQ(Load(), oldContents);
}

// Permission bits bind only an unprivileged user, so the save runs as one.
TEST_F(FailedSave, OverAReadOnlyFile) {
    // The file is read-only for everyone. The directory is tried once fully writable and once with
    // write removed.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms noWrite = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const fs::perms directory : {fs::perms::all, noWrite}) {
        Save(oldContents);
        const Bytes old = test::ReadAll(file);
        fs::permissions(dir.Path(), directory);
        fs::permissions(file, readOnly);
        // RunUnprivileged gives the lambda's result: 0 only when the save failed with the right
        // file.
        const int status = test::RunUnprivileged([&] {
            const std::optional<ScoreFileError> error = SaveError(file);
            return !error ? 1 : error->File() == file ? 0 : 2;
        });
        // Permissions are given back before the checks, so the file can be read again and the
        // directory cleaned up.
        fs::permissions(dir.Path(), fs::perms::owner_all);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(status, 0) << "1 = reported as saved, 2 = wrong file in the error";
        EXPECT_EQ(test::ReadAll(file), old);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Mirelo.dat"});
    }
}

// A folder the player may not write to (set up by an administrator) holding a
// file the player may write: no temporary file can be made beside it, so the
// file itself is written in place, its tail kept as far as any save keeps it.
TEST_F(FailedSave, NotWhenOnlyTheFileIsWritable) {
    Save(oldContents);
    Bytes old = test::ReadAll(file);
    const std::size_t imageLength = old.size();
    // The old file is padded to 10000 bytes, with a pattern after the image.
    for (std::size_t i = imageLength; i < 10000; ++i)
        old.push_back(static_cast<std::uint8_t>(i * 5 + 2));
    test::WriteAll(file, old);
    // The inode number tells a file written in place from one replaced by another.
    const auto inode = [this] {
        struct stat info {};
        ::stat(file.c_str(), &info);
        return info.st_ino;
    };
    const auto before = inode();
    // All bits on the file, so an unprivileged user may write it, and the mode must stay so after
    // the save.
    fs::permissions(file, fs::perms::all);
    // Read and search for everyone, written by no one (not even its owner, when
    // the test itself runs unprivileged).
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    // 0 when the save was reported as done.
    const int status = test::RunUnprivileged([&] { return SaveError(file) ? 1 : 0; });
    fs::permissions(dir.Path(), fs::perms::owner_all);
    ASSERT_EQ(status, 0) << "the save failed";
    EXPECT_EQ(Load(), newContents);
    EXPECT_EQ(inode(), before) << "written in place";
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::all);
    const Bytes saved = test::ReadAll(file);
    // As in any save, the tail is kept up to byte 4096 and the rest is cut.
    ASSERT_EQ(saved.size(), 4096u);
    EXPECT_EQ(Slice(saved, imageLength, 4096 - imageLength), Slice(old, imageLength, 4096 - imageLength));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Mirelo.dat"});
}

} // namespace
} // namespace mirelo::store
