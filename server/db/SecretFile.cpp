#include "SecretFile.h"

#include "posix/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace mirelo::ranking {

namespace {

// The file holds the secret as hexadecimal digits and a line feed, so an operator can
// look at it, copy it or write one.
constexpr std::size_t kTextBytes = 2 * std::tuple_size_v<Secret> + 1;

std::string Hex(const Secret &secret) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : secret) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text + '\n';
}

std::optional<Secret> FromHex(std::string_view text) {
    if (text.size() != kTextBytes || text.back() != '\n') return std::nullopt;
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Secret secret{};
    for (std::size_t i = 0; i < secret.size(); ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        secret[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return secret;
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

[[noreturn]] void Fail(const std::filesystem::path &file, const std::string &what) {
    throw SecretFileError("the secret file " + file.string() + " " + what);
}

std::optional<Secret> Read(const std::filesystem::path &file) {
    const posix::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        if (errno == ENOENT) return std::nullopt;
        Fail(file, std::string("cannot be read: ") + std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) Fail(file, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) Fail(file, "is not a regular file");
    if ((status.st_mode & 077) != 0)
        Fail(file, "has mode " + ModeText(status.st_mode) +
                       ": users other than its owner have access to it; make it its owner's alone (chmod 600 " +
                       file.string() + ")");
    std::array<std::uint8_t, kTextBytes + 1> bytes{};
    const std::size_t got = posix::ReadAt(fd, 0, bytes, "cannot read the secret file");
    const std::optional<Secret> secret = FromHex(std::string_view(reinterpret_cast<const char *>(bytes.data()), got));
    if (!secret) Fail(file, "holds no secret (64 hexadecimal digits and a line feed)");
    return secret;
}

// Writes the secret to a temporary file and links it to its name, which fails when
// the name exists: the file appears whole, never torn, and never replaces another.
// The temporary's name is its own (mkostemp, mode 0600), so services started at once
// never write or link each other's. Returns false when another process made it first.
bool Create(const std::filesystem::path &file, const Secret &secret) {
    std::string name = file.string() + ".new.XXXXXX";
    posix::FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.IsOpen()) Fail(file, std::string("cannot be created: ") + std::strerror(errno));
    const std::filesystem::path temporary = name;
    const std::string text = Hex(secret);
    const bool written = ::fchmod(fd.Get(), 0600) == 0 &&
                         ::write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd.Get()) == 0 && fd.Close() == 0;
    const int writeError = errno;
    if (!written) {
        ::unlink(temporary.c_str());
        Fail(file, std::string("cannot be written: ") + std::strerror(writeError));
    }
    const bool linked = ::link(temporary.c_str(), file.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (!linked && linkError != EEXIST) Fail(file, std::string("cannot be created: ") + std::strerror(linkError));
    // The new name reaches the disk too.
    posix::SyncDirectoryOf(file);
    return linked;
}

} // namespace

std::filesystem::path DefaultSecretFile(const std::filesystem::path &database) { return database.string() + ".secret"; }

std::optional<Secret> ReadSecret(const std::filesystem::path &file) { return Read(file); }

Secret LoadOrCreateSecret(const std::filesystem::path &file, const std::optional<Secret> &initial) {
    if (const std::optional<Secret> stored = Read(file)) return *stored;
    const Secret secret = initial.value_or(NewSecret());
    if (Create(file, secret)) return secret;
    if (const std::optional<Secret> stored = Read(file)) return *stored;
    Fail(file, "vanished while it was created");
}

} // namespace mirelo::ranking
