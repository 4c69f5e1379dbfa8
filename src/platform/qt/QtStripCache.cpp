/*
 * Keeps drawn strips on disk, one file for each ratio and program version. Each file is a 64-byte
 * header followed by the RGB32 pixels, row after row with no padding. Write builds the whole file
 * in memory and overwrites it atomically. Read accepts a file only when its size, its header up to
 * the checksum, and the checksum over header and pixels all match what was asked for. StampOf
 * gives the source stamp that callers pass to both, so a shipped strip that has changed no longer
 * matches.
 */
#include "QtStripCache.h"

#include "posix/FileDescriptor.h"
#include "store/AtomicFile.h"

#include <QString>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace mirelo::platform::qt {

namespace {

// The header, in the machine's own byte order (told by kByteOrder), then the pixels.
constexpr std::array<char, 8> kMagic{'M', 'r', 'l', 'o', 'S', 't', 'r', 'p'};
// Layout and byte order are compared along with the rest of the header, so a file in another
// layout, or written with the other byte order, is refused.
constexpr std::uint32_t kLayout = 1;
constexpr std::uint32_t kByteOrder = 0x01020304;
// A longer version is cut to this many bytes in the header; the file name keeps the whole version.
constexpr std::size_t kVersionBytes = 16;

struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint32_t layout = kLayout;
    std::uint32_t byteOrder = kByteOrder;
    std::array<char, kVersionBytes> version{};
    double ratio = 0;
    std::uint64_t source = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t checksum = 0; // of the header up to here and of the pixels
};
// The header is compared and hashed as raw bytes, so it must stay trivially copyable, and its
// fields add up to exactly 64 bytes.
static_assert(std::is_trivially_copyable_v<Header> && sizeof(Header) == 64);
// The checksum is the last field, so every field before it is covered.
constexpr std::size_t kChecksummedHeader = offsetof(Header, checksum);

Header HeaderFor(const std::string &version, qreal ratio, std::uint64_t source, QSize size) {
    Header header;
    // Bytes past a short version stay zero, from the value-initialised array.
    std::copy_n(version.begin(), std::min(version.size(), kVersionBytes), header.version.begin());
    header.ratio = ratio;
    header.source = source;
    header.width = std::uint32_t(size.width());
    header.height = std::uint32_t(size.height());
    return header;
}

std::uint64_t ChecksumOf(const Header &header, const void *pixels, std::size_t bytes) {
    // The hash of the header seeds the hash of the pixels, so both feed into one 64-bit value.
    return XXH3_64bits_withSeed(pixels, bytes, XXH3_64bits(&header, kChecksummedHeader));
}

// Four bytes a pixel. The sides are widened before multiplying, so the product cannot overflow
// int.
std::size_t PixelBytes(QSize size) { return std::size_t(size.width()) * std::size_t(size.height()) * 4; }

// The version as it may stand in a file name.
std::string FileNameSafe(std::string text) {
    // Any byte that is not a letter, digit, '.', '-' or '+' becomes '_', so "1.2 beta/3" becomes
    // "1.2_beta_3".
    for (char &c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+') c = '_';
    return text;
}

} // namespace

StripCache::StripCache(std::filesystem::path directory, std::string version)
    : directory_(std::move(directory)), version_(std::move(version)) {}

std::filesystem::path StripCache::FileFor(qreal ratio) const {
    const std::string name =
        "Mirelo@" + QString::number(ratio, 'g', 6).toStdString() + "x-" + FileNameSafe(version_) + ".cache";
    return directory_ / name;
}

QImage StripCache::Read(qreal ratio, std::uint64_t source, QSize size) const {
    // An empty size returns a null image without touching the disk.
    if (size.isEmpty()) return {};
    const std::filesystem::path file = FileFor(ratio);
    // O_NONBLOCK keeps the open from waiting on a FIFO in the file's place; the S_ISREG check
    // below then refuses it.
    const posix::FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    const std::size_t pixelBytes = PixelBytes(size);
    // The file must be exactly header plus pixels: at 96 x 32 pixels that is 64 + 96 x 32 x 4 =
    // 12352 bytes.
    if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        std::uintmax_t(info.st_size) != sizeof(Header) + pixelBytes)
        return {};

    const Header expected = HeaderFor(version_, ratio, source, size);
    Header found;
    QImage strip(size, QImage::Format_RGB32);
    // The pixels are read straight into the image, which needs rows that have no padding between
    // them.
    if (strip.isNull() || strip.bytesPerLine() != qsizetype(size.width()) * 4) return {};
    try {
        const std::span headerBytes(reinterpret_cast<std::uint8_t *>(&found), sizeof(Header));
        if (posix::ReadAt(fd, 0, headerBytes, "cannot read the cached strip") != sizeof(Header)) return {};
        // Everything before the checksum must match, so version, ratio, source and size all have
        // to be the ones asked for.
        if (std::memcmp(&found, &expected, kChecksummedHeader) != 0) return {};
        if (posix::ReadAt(fd, sizeof(Header), std::span(strip.bits(), pixelBytes), "cannot read the cached strip") !=
            pixelBytes)
            return {};
    } catch (const std::system_error &) {
        // A read error counts as a miss, like any other mismatch.
        return {};
    }
    // This catches pixels that differ from those the file was written with.
    if (ChecksumOf(found, strip.constBits(), pixelBytes) != found.checksum) return {};
    strip.setDevicePixelRatio(ratio);
    return strip;
}

bool StripCache::Write(qreal ratio, std::uint64_t source, const QImage &strip) const {
    // Only RGB32 is written, the format Read creates.
    if (strip.isNull() || strip.format() != QImage::Format_RGB32) return false;
    Header header = HeaderFor(version_, ratio, source, strip.size());
    const std::size_t pixelBytes = PixelBytes(strip.size());
    std::vector<std::uint8_t> bytes(sizeof(Header) + pixelBytes);
    // Rows are copied one at a time, leaving out any padding at the end of each image row.
    for (int y = 0; y < strip.height(); ++y)
        std::memcpy(bytes.data() + sizeof(Header) + std::size_t(y) * std::size_t(strip.width()) * 4,
                    strip.constScanLine(y), std::size_t(strip.width()) * 4);
    header.checksum = ChecksumOf(header, bytes.data() + sizeof(Header), pixelBytes);
    // The header is copied in only after its checksum is set, so the file carries the checksum.
    std::memcpy(bytes.data(), &header, sizeof(Header));
    try {
        // No more than the new contents: an old file's tail is not kept.
        store::OverwriteFileAtomically(FileFor(ratio), bytes, bytes.size());
    } catch (const std::system_error &) {
        // A failed write is reported only as false.
        return false;
    }
    return true;
}

std::uint64_t StripCache::StampOf(const std::filesystem::path &file) {
    struct stat info {};
    // A missing or non-regular file gives 0, which LoadProgramStripAt takes to mean there is no
    // shipped strip.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    const std::array<std::int64_t, 4> identity{std::int64_t(info.st_size), std::int64_t(info.st_mtim.tv_sec),
                                               std::int64_t(info.st_mtim.tv_nsec), std::int64_t(info.st_ino)};
    // Size, modification time to the nanosecond and inode stand for the file's current contents. A
    // hash of 0 is raised to 1, so that 0 keeps meaning no file.
    return std::max<std::uint64_t>(1, XXH3_64bits(identity.data(), sizeof(identity)));
}

} // namespace mirelo::platform::qt
