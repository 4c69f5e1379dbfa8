/*
 * Checks OverwriteFileAtomically, which writes a head of bytes over a file and keeps whatever the
 * old file held beyond that head. Each test starts from the fixture's fresh temporary directory
 * and the path of data.bin inside it. Afterwards it checks the file's bytes, its permission bits
 * and the exact list of directory entries. The cases cover a missing file, a tail longer than one
 * copy chunk, missing parent directories, leftover temporary files, symbolic links and targets
 * that are not regular files. A target that cannot be written throws std::system_error and must
 * leave the directory as it was.
 */
#include "store/AtomicFile.h"

#include "StoreTestFiles.h"

#include <gtest/gtest.h>

#include "posix/FileDescriptor.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace mirelo::store {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// dir is made fresh for each test. file is only a path, created either by the test or by the call
// under test.
class AtomicFile : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path file = dir / "data.bin";
};

TEST_F(AtomicFile, ResultIsTheHeadOverTheOldFile) {
    const struct {
        const char *what;
        std::optional<Bytes> old;
        Bytes head;
        Bytes expected;
    } cases[] = {
        {"no old file", std::nullopt, {1, 2, 3}, {1, 2, 3}},
        {"shorter old file", Bytes{9}, {1, 2, 3}, {1, 2, 3}},
        {"same length", Bytes{9, 9, 9}, {1, 2, 3}, {1, 2, 3}},
        {"longer old file keeps its tail", Bytes{9, 9, 9, 7, 8}, {1, 2, 3}, {1, 2, 3, 7, 8}},
        {"empty head", Bytes{9, 8}, {}, {9, 8}},
    };
    // The file is removed first, so each case starts from its own old file and not from the one
    // the case before left.
    for (const auto &c : cases) {
        fs::remove(file);
        if (c.old) test::WriteAll(file, *c.old);
        OverwriteFileAtomically(file, c.head);
        EXPECT_EQ(test::ReadAll(file), c.expected) << c.what;
        // Only data.bin may remain: the save must not leave its temporary file beside the target.
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"data.bin"}) << c.what << ": a temporary file was left";
    }
}

// The bytes cycle through 0 to 250, a period of 251 that no power of two shares, so a tail copied
// from a shifted offset or cut short differs from the expected one.
TEST_F(AtomicFile, TailLongerThanOneCopyChunkIsKeptWhole) {
    Bytes old(200'000);
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = static_cast<std::uint8_t>(i % 251);
    test::WriteAll(file, old);
    // Only the first two bytes change; the other 199998 must come over from the old file.
    OverwriteFileAtomically(file, Bytes{0xAA, 0xBB});
    Bytes expected = old;
    expected[0] = 0xAA;
    expected[1] = 0xBB;
    EXPECT_EQ(test::ReadAll(file), expected);
}

TEST_F(AtomicFile, KeepsThePermissionBitsOfTheOldFile) {
    // Both a private mode and all bits must come through the replacement unchanged, so the new
    // file takes the old file's bits, not the umask's.
    for (const auto mode : {fs::perms::owner_read | fs::perms::owner_write, fs::perms::all}) {
        test::WriteAll(file, {1});
        fs::permissions(file, mode);
        OverwriteFileAtomically(file, Bytes{2});
        EXPECT_EQ(fs::status(file).permissions(), mode);
    }
}

TEST_F(AtomicFile, NewFileGetsTheUsualPermissions) {
    // With umask 022 a new file is expected to be rw-r--r--. The previous umask is put back right
    // after the save so later tests are not affected.
    const mode_t previous = ::umask(022);
    OverwriteFileAtomically(file, Bytes{1});
    ::umask(previous);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Both missing directories are made, each readable, writable and searchable by the owner only, and
// nothing else appears at the top.
TEST_F(AtomicFile, CreatesMissingDirectoriesPrivateToTheUser) {
    const fs::path deep = dir / "share" / "Mirelo" / "data.bin";
    OverwriteFileAtomically(deep, Bytes{1, 2});
    EXPECT_EQ(test::ReadAll(deep), (Bytes{1, 2}));
    for (const fs::path &made : {dir / "share", dir / "share" / "Mirelo"})
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all) << made;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"share"});
}

// plain is a regular file, so no directory can be made below it. The throw must leave plain's one
// byte and the directory list unchanged.
TEST_F(AtomicFile, AFileWhereADirectoryBelongsIsAnError) {
    test::WriteAll(dir / "plain", {7});
    EXPECT_THROW(OverwriteFileAtomically(dir / "plain" / "sub" / "data.bin", Bytes{1}), std::system_error);
    EXPECT_EQ(test::ReadAll(dir / "plain"), Bytes{7});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plain"});
}

// A save cut short (a crash, kill -9) leaves its temporary file behind. The next
// save removes those whose writer is gone, and no other file.
TEST_F(AtomicFile, RemovesTemporaryFilesWhoseWriterIsGone) {
    // The child exits at once and is reaped, so its process number names a writer that has ended.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    // Two minutes before now; the cases marked old get this write time.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);

    // Names follow .data.bin.tmp-<pid>-<number>. By these cases a file is removed only when no
    // lock is held on it and its pid has ended or it is old. A fresh unlocked file of a live pid
    // is kept, a locked file is always kept, and malformed names are never touched.
    const struct {
        std::string name;
        bool old;    // last written two minutes ago
        bool locked; // a writer holds its lock
        bool removed;
    } cases[] = {
        {".data.bin.tmp-" + gone + "-0", false, false, true},
        {".data.bin.tmp-" + gone + "-17", true, false, true},
        {".data.bin.tmp-" + gone + "-1", true, true, false},
        // A live writer between creating its file and locking it.
        {".data.bin.tmp-" + alive + "-2", false, false, false},
        {".data.bin.tmp-" + alive + "-3", true, true, false},
        // The process number was given to another process since.
        {".data.bin.tmp-" + alive + "-4", true, false, true},
        // Not temporary files of this file.
        {".data.bin.tmp-" + gone + "-", true, false, false},
        {".data.bin.tmp-" + gone + "-5x", true, false, false},
        {".data.bin.tmp-x-5", true, false, false},
        {".other.bin.tmp-" + gone + "-0", true, false, false},
        {"data.bin.tmp-" + gone + "-0", true, false, false},
    };
    // The descriptors keep their flock locks until the end of the test, past the save.
    std::vector<posix::FileDescriptor> locks;
    std::vector<std::string> expected{"data.bin"};
    for (const auto &c : cases) {
        test::WriteAll(dir / c.name, {1, 2, 3});
        if (c.old) fs::last_write_time(dir / c.name, longAgo);
        if (c.locked) {
            // Read-only is enough, since flock needs no write access; the lock is what marks a
            // writer still at work.
            locks.emplace_back(::open((dir / c.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(locks.back().Get(), LOCK_EX), 0);
        }
        if (!c.removed) expected.push_back(c.name);
    }
    // The entries are compared as a sorted list, so expected is sorted too.
    std::sort(expected.begin(), expected.end());

    // The save of data.bin itself does the cleanup, and its own temporary file must not remain
    // either.
    OverwriteFileAtomically(file, Bytes{1});
    EXPECT_EQ(dir.Entries(), expected);
    EXPECT_EQ(test::ReadAll(file), Bytes{1});
}

// The link stays a link, and its target gets the new head over its old tail: 1, 2 over 9, 9, 9, 9
// gives 1, 2, 9, 9.
TEST_F(AtomicFile, ReplacesTheTargetOfASymbolicLink) {
    fs::create_directory(dir / "real");
    test::WriteAll(dir / "real" / "data.bin", {9, 9, 9, 9});
    fs::create_symlink("real/data.bin", file);
    OverwriteFileAtomically(file, Bytes{1, 2});
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(test::ReadAll(dir / "real" / "data.bin"), (Bytes{1, 2, 9, 9}));
}

// A directory and a FIFO at the target must both throw, and neither is replaced or joined by a
// temporary file.
TEST_F(AtomicFile, RefusesWhatIsNotARegularFile) {
    fs::create_directory(file);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const fs::path &target : {file, dir / "pipe"})
        EXPECT_THROW(OverwriteFileAtomically(target, Bytes{1}), std::system_error) << target;
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"data.bin", "pipe"}));
}

} // namespace
} // namespace mirelo::store
