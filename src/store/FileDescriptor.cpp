#include "store/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace mirelo::store {

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept {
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

} // namespace mirelo::store
