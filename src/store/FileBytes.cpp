#include "store/FileBytes.h"

#include "store/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mirelo {

std::vector<std::uint8_t> ReadFileHead(const std::filesystem::path &file, std::size_t maxBytes) {
    // O_NONBLOCK: opening a named pipe must not hang; it is refused below anyway.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) ThrowErrno(errno, "cannot open the file for reading");
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) ThrowErrno(errno, "cannot query the file");
    if (!S_ISREG(info.st_mode)) ThrowErrno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "not a regular file");

    // The size is only a hint for the allocation: the file may change meanwhile.
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(info.st_size)));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= maxBytes) break;
            bytes.resize(std::min(maxBytes, bytes.size() + 4096));
        }
        const ssize_t got = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno, "cannot read the file");
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace mirelo
