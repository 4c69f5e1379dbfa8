#include "store/AtomicFile.h"

#include "store/FileDescriptor.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mirelo {

namespace fs = std::filesystem;

namespace {

// The file a path finally names, following symbolic links (a dangling link
// names the file it points to, which the save then creates).
fs::path ResolveLinks(const fs::path &file) {
    fs::path target = file;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) ThrowErrno(ec.value(), "cannot read the symbolic link");
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    ThrowErrno(ELOOP, "too many symbolic links");
}

// A file whose directory does not exist yet (a player's data directory before
// the first save) gets it, private to the user as a data directory should be.
void CreateMissingDirectories(const fs::path &directory) {
    std::error_code ec;
    if (directory.empty() || fs::is_directory(directory, ec)) return;
    if (directory.has_relative_path() && directory.parent_path() != directory)
        CreateMissingDirectories(directory.parent_path());
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        ThrowErrno(errno, "cannot create the directory of the file");
}

// The old file, when there is one: open for reading, with its status.
struct OldFile {
    FileDescriptor fd;
    struct stat info {};
};

OldFile OpenOldFile(const fs::path &target) {
    OldFile old;
    old.fd = FileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old.fd.IsOpen()) {
        if (errno == ENOENT) return old;
        ThrowErrno(errno, "cannot open the old file");
    }
    if (::fstat(old.fd.Get(), &old.info) != 0) ThrowErrno(errno, "cannot query the old file");
    if (!S_ISREG(old.info.st_mode))
        ThrowErrno(S_ISDIR(old.info.st_mode) ? EISDIR : EINVAL, "the old file is not a regular file");
    // Writing in place would be refused for a read-only file; so is the rename.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) ThrowErrno(errno, "the file is not writable");
    return old;
}

// A temporary file beside the target; removed again unless it was renamed.
class TemporaryFile {
public:
    TemporaryFile(const fs::path &target, mode_t mode) {
        static std::atomic<unsigned> counter{0};
        const std::string stem = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = target.parent_path() / (stem + std::to_string(counter++));
            fd_ = FileDescriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (fd_.IsOpen()) return;
            if (errno != EEXIST) ThrowErrno(errno, "cannot create a temporary file beside the file");
        }
        ThrowErrno(EEXIST, "cannot create a temporary file beside the file");
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    ~TemporaryFile() {
        fd_.Close();
        if (!renamed_) ::unlink(path_.c_str());
    }

    int Fd() const { return fd_.Get(); }

    void Write(const std::uint8_t *data, std::size_t size) {
        while (size > 0) {
            const ssize_t put = ::write(fd_.Get(), data, size);
            if (put < 0) {
                if (errno == EINTR) continue;
                ThrowErrno(errno, "cannot write the temporary file");
            }
            data += put;
            size -= static_cast<std::size_t>(put);
        }
    }

    // Flushes to the disk, closes and renames over the target.
    void Commit(const fs::path &target) {
        if (::fsync(fd_.Get()) != 0) ThrowErrno(errno, "cannot flush the temporary file to the disk");
        if (const int error = fd_.Close(); error != 0) ThrowErrno(error, "cannot close the temporary file");
        if (::rename(path_.c_str(), target.c_str()) != 0)
            ThrowErrno(errno, "cannot rename the temporary file over the file");
        renamed_ = true;
    }

private:
    fs::path path_;
    FileDescriptor fd_;
    bool renamed_ = false;
};

// Copies the old file's bytes from `offset` to its end.
void CopyTail(const OldFile &old, off_t offset, TemporaryFile &temp) {
    std::array<std::uint8_t, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t got = ::pread(old.fd.Get(), chunk.data(), chunk.size(), offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "cannot read the old file");
        }
        if (got == 0) return;
        temp.Write(chunk.data(), static_cast<std::size_t>(got));
        offset += got;
    }
}

// Makes the rename itself durable. The new file is already in place, so a
// failure here cannot be undone and is not reported (some file systems refuse
// to flush a directory).
void FlushDirectory(const fs::path &directory) {
    FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
}

} // namespace

void OverwriteFileAtomically(const fs::path &file, std::span<const std::uint8_t> head) {
    const fs::path target = ResolveLinks(file);
    const fs::path directory = target.parent_path().empty() ? fs::path(".") : target.parent_path();

    CreateMissingDirectories(directory);
    const OldFile old = OpenOldFile(target);
    const bool hadOldFile = old.fd.IsOpen();
    const mode_t mode = hadOldFile ? (old.info.st_mode & 07777) : 0666;

    TemporaryFile temp(target, mode);
    // A new file gets 0666 less the umask, as any created file; a replaced one
    // keeps exactly the old bits, which the umask may have narrowed at creation.
    if (hadOldFile && ::fchmod(temp.Fd(), mode) != 0)
        ThrowErrno(errno, "cannot give the temporary file the old file's permissions");
    temp.Write(head.data(), head.size());
    if (hadOldFile && old.info.st_size > static_cast<off_t>(head.size()))
        CopyTail(old, static_cast<off_t>(head.size()), temp);
    temp.Commit(target);
    FlushDirectory(directory);
}

} // namespace mirelo
