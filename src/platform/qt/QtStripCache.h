#pragma once
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>

namespace mirelo::platform::qt {

// Picture strips the program made for a device pixel ratio (drawn by its painter, or
// decoded from a compressed strip), kept in a cache directory so that later starts
// take them at once: one file per ratio, named by the ratio and the program's version
// ("Mirelo@1.25x-2.2.0.cache"). A file holds a header (what the strip is for: the
// ratio, the version, what it was made from, its size, the byte order) and the
// pixels as the surface uses them, with a checksum of both. A file that is damaged,
// short, or made for anything else is never taken: the strip is made again and the
// file replaced. Deleting the directory is always safe.
class StripCache {
public:
    StripCache(std::filesystem::path directory, std::string version);

    std::filesystem::path FileFor(qreal ratio) const;

    // The strip kept for the ratio, of that size in pixels and made from `source` (a
    // stamp of the file it was decoded from; 0 when drawn); a null image when there is
    // none that can be trusted.
    QImage Read(qreal ratio, std::uint64_t source, QSize size) const;

    // Keeps the strip (Format_RGB32), replacing the file atomically. Returns false
    // when it cannot (the directory cannot be written, the disk is full): a later
    // start makes the strip again.
    bool Write(qreal ratio, std::uint64_t source, const QImage &strip) const;

    // A stamp of a file's identity (its size and time of change), 0 when it is missing.
    static std::uint64_t StampOf(const std::filesystem::path &file);

private:
    std::filesystem::path directory_;
    std::string version_;
};

} // namespace mirelo::platform::qt
