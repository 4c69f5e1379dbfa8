#include "store/AtomicFile.h"

#include "posix/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace mirelo::store {

namespace fs = std::filesystem;

namespace {

// A temporary file nobody holds a lock on is left alone for this long while the
// process named in it runs: the moment between creating it and locking it.
constexpr std::time_t kLeftoverGraceSeconds = 60;

// The file a path finally names, following symbolic links (a dangling link
// names the file it points to, which the save then creates).
fs::path ResolveLinks(const fs::path &file) {
    fs::path target = file;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) posix::ThrowErrno(ec.value(), "cannot read the symbolic link");
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    posix::ThrowErrno(ELOOP, "too many symbolic links");
}

// A file whose directory does not exist yet (a player's data directory before
// the first save) gets it, private to the user as a data directory should be.
void CreateMissingDirectories(const fs::path &directory) {
    std::error_code ec;
    if (directory.empty() || fs::is_directory(directory, ec)) return;
    if (directory.has_relative_path() && directory.parent_path() != directory)
        CreateMissingDirectories(directory.parent_path());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        posix::ThrowErrno(errno, "cannot create the directory of the file");
}

// The old file, when there is one: open for reading, with its status.
struct OldFile {
    posix::FileDescriptor fd;
    struct stat info {};
};

OldFile OpenOldFile(const fs::path &target) {
    OldFile old;
    old.fd = posix::FileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old.fd.IsOpen()) {
        if (errno == ENOENT) return old;
        posix::ThrowErrno(errno, "cannot open the old file");
    }
    if (::fstat(old.fd.Get(), &old.info) != 0) posix::ThrowErrno(errno, "cannot query the old file");
    if (!S_ISREG(old.info.st_mode))
        posix::ThrowErrno(S_ISDIR(old.info.st_mode) ? EISDIR : EINVAL, "the old file is not a regular file");
    // Writing in place would be refused for a read-only file; so is the rename.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        posix::ThrowErrno(errno, "the file is not writable");
    return old;
}

// Temporary files are named ".<file>.tmp-<pid>-<n>": the writer's process and a counter.
std::string TemporaryStem(const fs::path &target) { return "." + target.filename().string() + ".tmp-"; }

// The process named in a temporary file's name, or 0 when the name is not one
// of ours.
pid_t WriterOf(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem)) return 0;
    name.remove_prefix(stem.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    return error == std::errc() && end == name.data() + dash && pid > 0 ? pid : 0;
}

// A writer holds an exclusive lock on its temporary file from just after
// creating it until it is renamed or removed. A leftover nobody holds a lock on
// is removed when the process named in it has ended, or when it is older than
// the moment a writer needs to take its lock (the number may have been given
// to another process since). Failures are not reported: the save goes on.
void RemoveLeftovers(int directoryFd, std::string_view stem) {
    DIR *listing = ::fdopendir(::dup(directoryFd));
    if (listing == nullptr) return;
    while (const dirent *entry = ::readdir(listing)) {
        const pid_t writer = WriterOf(entry->d_name, stem);
        if (writer == 0) continue;
        const posix::FileDescriptor leftover(
            ::openat(directoryFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (!leftover.IsOpen() || ::fstat(leftover.Get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::flock(leftover.Get(), LOCK_EX | LOCK_NB) != 0) continue; // its writer is at work
        const bool writerGone = ::kill(writer, 0) != 0 && errno == ESRCH;
        if (writerGone || std::time(nullptr) - info.st_mtime > kLeftoverGraceSeconds)
            ::unlinkat(directoryFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

// Whether this is the first save to `target` since the program started. Leftovers
// are looked for then: while the program runs, the file is its own (one instance a
// file), so no other writer can leave one behind meanwhile.
bool FirstSaveOfThisRun(const fs::path &target) {
    static std::mutex mutex;
    static std::set<fs::path> saved;
    const std::scoped_lock lock(mutex);
    return saved.insert(target).second;
}

// A temporary file beside the target, locked while it is written; removed again
// unless it was renamed.
class TemporaryFile {
public:
    // Throws std::system_error with the reason when no temporary file can be made.
    TemporaryFile(const fs::path &target, mode_t mode) {
        static std::atomic<unsigned> counter{0};
        const std::string stem = TemporaryStem(target) + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = target.parent_path() / (stem + std::to_string(counter++));
            fd_ = posix::FileDescriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (fd_.IsOpen()) {
                // Tells a later save that this file is not a leftover.
                ::flock(fd_.Get(), LOCK_EX | LOCK_NB);
                return;
            }
            if (errno != EEXIST) posix::ThrowErrno(errno, "cannot create a temporary file beside the file");
        }
        posix::ThrowErrno(EEXIST, "cannot create a temporary file beside the file");
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        if (!renamed_) ::unlink(path_.c_str());
    }

    int Fd() const { return fd_.Get(); }

    // Flushes to the disk, renames over the target and closes.
    void Commit(const fs::path &target) {
        if (::fsync(fd_.Get()) != 0) posix::ThrowErrno(errno, "cannot flush the temporary file to the disk");
        // Renamed while still open, so that the lock holds until the file has its final name.
        if (::rename(path_.c_str(), target.c_str()) != 0)
            posix::ThrowErrno(errno, "cannot rename the temporary file over the file");
        renamed_ = true;
        // The contents are already on the disk; a failing close loses nothing.
        fd_.Close();
    }

private:
    fs::path path_;
    posix::FileDescriptor fd_;
    bool renamed_ = false;
};

// Writes all of `parts` at `offset` of fd, across short writes.
void WriteAll(int fd, off_t offset, std::array<iovec, 2> parts, const char *what) {
    std::size_t first = 0;
    while (first < parts.size()) {
        if (parts[first].iov_len == 0) {
            ++first;
            continue;
        }
        const ssize_t put = ::pwritev(fd, &parts[first], static_cast<int>(parts.size() - first), offset);
        if (put < 0) {
            if (errno == EINTR) continue;
            posix::ThrowErrno(errno, what);
        }
        offset += put;
        for (auto left = static_cast<std::size_t>(put); left > 0 && first < parts.size();) {
            const std::size_t step = std::min(left, parts[first].iov_len);
            parts[first].iov_base = static_cast<char *>(parts[first].iov_base) + step;
            parts[first].iov_len -= step;
            left -= step;
            if (parts[first].iov_len == 0) ++first;
        }
    }
}

// Reads up to `buffer.size()` bytes of the old file from `offset`; returns how many.
std::size_t ReadOld(const OldFile &old, off_t offset, std::span<std::uint8_t> buffer) {
    return posix::ReadAt(old.fd, offset, buffer, "cannot read the old file");
}

// Writes the head at offset 0 of the temporary file and then the old file's
// bytes from the head's end up to `end`.
void WriteHeadAndTail(const OldFile &old, std::span<const std::uint8_t> head, off_t end, TemporaryFile &temp) {
    std::array<std::uint8_t, 64 * 1024> chunk;
    auto readTail = [&](off_t offset) {
        const auto want = static_cast<std::size_t>(std::clamp<off_t>(end - offset, 0, chunk.size()));
        return std::pair(want, want > 0 ? ReadOld(old, offset, std::span(chunk.data(), want)) : 0);
    };
    // The head and the first piece of the tail go in one write: a small file is whole then.
    auto [want, got] = readTail(static_cast<off_t>(head.size()));
    WriteAll(temp.Fd(), 0, {iovec{const_cast<std::uint8_t *>(head.data()), head.size()}, iovec{chunk.data(), got}},
             "cannot write the temporary file");
    for (auto offset = static_cast<off_t>(head.size() + got); got == want && offset < end;
         offset += static_cast<off_t>(got)) {
        std::tie(want, got) = readTail(offset);
        WriteAll(temp.Fd(), offset, {iovec{chunk.data(), got}, iovec{}}, "cannot write the temporary file");
    }
}

// When no temporary file can be made: writes the head over the old file itself,
// keeps its tail up to `end` and flushes it to the disk. Returns false, having
// changed nothing, when the file cannot be opened for writing.
bool OverwriteInPlace(const fs::path &target, const OldFile &old, std::span<const std::uint8_t> head, off_t end) {
    posix::FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // Only the file that was looked at: not another one renamed there meanwhile.
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || info.st_dev != old.info.st_dev ||
        info.st_ino != old.info.st_ino)
        return false;
    WriteAll(fd.Get(), 0, {iovec{const_cast<std::uint8_t *>(head.data()), head.size()}, iovec{}},
             "cannot write the file");
    if (info.st_size > end && ::ftruncate(fd.Get(), end) != 0) posix::ThrowErrno(errno, "cannot shorten the file");
    if (::fsync(fd.Get()) != 0) posix::ThrowErrno(errno, "cannot flush the file to the disk");
    if (const int error = fd.Close(); error != 0) posix::ThrowErrno(error, "cannot close the file");
    return true;
}

} // namespace

void OverwriteFileAtomically(const fs::path &file, std::span<const std::uint8_t> head, std::uintmax_t keptFileBytes) {
    const fs::path target = ResolveLinks(file);
    const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();

    CreateMissingDirectories(directory);
    const OldFile old = OpenOldFile(target);
    const bool hadOldFile = old.fd.IsOpen();
    const mode_t mode = hadOldFile ? (old.info.st_mode & 07777) : 0666;
    // Where the new file ends: the head, then the old tail up to the bound.
    const auto end = static_cast<off_t>(std::max<std::uintmax_t>(
        head.size(),
        hadOldFile ? std::min<std::uintmax_t>(static_cast<std::uintmax_t>(old.info.st_size), keptFileBytes) : 0));

    // Opened once for the leftovers and for flushing the rename; a directory that
    // cannot be read is still written to without either.
    const posix::FileDescriptor directoryFd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directoryFd.IsOpen() && FirstSaveOfThisRun(target)) RemoveLeftovers(directoryFd.Get(), TemporaryStem(target));

    std::optional<TemporaryFile> temp;
    try {
        temp.emplace(target, mode);
    } catch (const std::system_error &) {
        // Else the reason no temporary file could be made is the one to tell.
        if (hadOldFile && OverwriteInPlace(target, old, head, end)) return;
        throw;
    }
    // A new file gets 0666 less the umask, as any created file; a replaced one
    // keeps exactly the old bits, which the umask may have narrowed at creation.
    if (hadOldFile && ::fchmod(temp->Fd(), mode) != 0)
        posix::ThrowErrno(errno, "cannot give the temporary file the old file's permissions");
    WriteHeadAndTail(old, head, end, *temp);
    temp->Commit(target);
    // Makes the rename itself durable. The new file is already in place, so a
    // failure here cannot be undone and is not reported (some file systems
    // refuse to flush a directory).
    if (directoryFd.IsOpen()) ::fsync(directoryFd.Get());
}

} // namespace mirelo::store
