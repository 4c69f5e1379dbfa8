#include "store/FileBytes.h"

#include "posix/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mirelo::store {

namespace {

// Opens a regular file for reading; its length is left in `length`.
posix::FileDescriptor OpenRegularFile(const std::filesystem::path &file, off_t &length) {
    // O_NONBLOCK: opening a named pipe must not hang; it is refused below anyway.
    posix::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) posix::ThrowErrno(errno, "cannot open the file for reading");
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) posix::ThrowErrno(errno, "cannot query the file");
    if (!S_ISREG(info.st_mode)) posix::ThrowErrno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "not a regular file");
    length = info.st_size;
    return fd;
}

} // namespace

std::size_t ReadFileHead(const std::filesystem::path &file, std::span<std::uint8_t> buffer) {
    off_t length = 0;
    const posix::FileDescriptor fd = OpenRegularFile(file, length);
    // Reading stops at the length the file had when it was opened, so a short
    // file takes one read and no second one to find its end.
    const auto expected = std::min(buffer.size(), static_cast<std::size_t>(std::max<off_t>(length, 0)));
    return posix::ReadAt(fd, 0, buffer.first(expected), "cannot read the file");
}

std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path &file, std::size_t maxBytes) {
    off_t length = 0;
    const posix::FileDescriptor fd = OpenRegularFile(file, length);
    // The length is only a hint for the allocation: the file may change meanwhile.
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(length)));
    std::size_t filled = posix::ReadAt(fd, 0, bytes, "cannot read the file");
    // A file that grew since it was opened is read on, up to maxBytes.
    while (filled == bytes.size() && bytes.size() < maxBytes) {
        bytes.resize(std::min(maxBytes, bytes.size() + 4096));
        const std::size_t more =
            posix::ReadAt(fd, static_cast<off_t>(filled), std::span(bytes).subspan(filled), "cannot read the file");
        if (more == 0) break;
        filled += more;
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace mirelo::store
