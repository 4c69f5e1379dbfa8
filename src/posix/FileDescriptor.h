#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <sys/types.h>
#include <system_error>
#include <utility>

namespace mirelo::posix {

// Owns a POSIX file descriptor and closes it when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor();

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now and reports the result, so that a failed close of a written
    // file is not lost. Returns 0 or the errno value.
    int Close();
    // Gives the descriptor up without closing it, to an owner that closes it itself.
    [[nodiscard]] int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// Throws the failure of a POSIX call as a std::system_error.
[[noreturn]] inline void ThrowErrno(int error, const std::string &what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Reads from `offset` until the buffer is full or the file ends, retrying calls
// cut short by a signal; returns how many bytes it holds. Throws with `what` when
// a read fails.
std::size_t ReadAt(const FileDescriptor &fd, off_t offset, std::span<std::uint8_t> buffer, const char *what);

// Flushes the directory that holds `file` to the disk, so a name just created or
// renamed there survives a crash. A directory that cannot be opened is left as it is.
void SyncDirectoryOf(const std::filesystem::path &file);

} // namespace mirelo::posix
