/*
 * Wraps a POSIX descriptor so that it is closed at most once, whether by Close, by a move
 * assignment or by the destructor. It also adds a positioned read that fills its whole buffer and
 * a flush of a file's directory.
 */
#include "posix/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mirelo::posix {

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept {
    // The check keeps self-assignment from closing the descriptor it is about to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() { Close(); }

int FileDescriptor::Close() {
    if (fd_ < 0) return 0;
    // POSIX leaves the descriptor closed even when close fails, so never retry it.
    const int result = ::close(std::exchange(fd_, -1));
    return result == 0 ? 0 : errno;
}

std::size_t ReadAt(const FileDescriptor &fd, off_t offset, std::span<std::uint8_t> buffer, const char *what) {
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        // pread may return fewer bytes than asked, so the loop reads on from offset + filled. A
        // return of 0 means the file ended and the count comes back short: 60 for a 100-byte
        // buffer with only 60 bytes left.
        const ssize_t got =
            ::pread(fd.Get(), buffer.data() + filled, buffer.size() - filled, offset + static_cast<off_t>(filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, what);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

void SyncDirectoryOf(const std::filesystem::path &file) {
    const FileDescriptor directory(::open(
        (file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")).c_str(), O_RDONLY | O_CLOEXEC));
    if (directory.IsOpen()) ::fsync(directory.Get());
}

} // namespace mirelo::posix
