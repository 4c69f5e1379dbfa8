#pragma once
#include <QString>

#include <filesystem>

namespace mirelo::platform::qt {

// The files one run of the game reads and writes.
struct GameFiles {
    std::filesystem::path scoreFile; // the best times, read at start and written at exit
    std::filesystem::path strip;     // the picture strip
    std::filesystem::path icon;      // the window icon
    // Where the strips made for a screen's pixel ratio are kept (see StripCache).
    std::filesystem::path cacheDirectory;
    // The strip is the player's own, not the program's: it is only ever scaled.
    bool ownStrip = false;
    std::filesystem::path locale; // the message catalogues: LANG/LC_MESSAGES/mirelo.mo
};

// Where the files are depends on what lies beside the program.
// Portable (a build tree, an unpacked folder): the picture strip lies beside the
// program, and every file stays there.
// Installed: otherwise. The best times are the player's own, in the per-user data
// directory (QStandardPaths::AppDataLocation, which is created on the first save);
// nothing is written under the installation. A picture strip in that per-user
// directory takes precedence; else the strip and the icon come from the
// installation's data directory, found relative to the program (so any prefix
// works), and then through the XDG data directories. The message catalogues are in
// `locale` beside a portable program, else in the installation's share/locale.
// The strips made for a screen's pixel ratio go to the player's cache directory
// (QStandardPaths::CacheLocation, $XDG_CACHE_HOME/Mirelo), or in the portable layout
// where the best times go.
// Nothing is created here; the result is only paths.
GameFiles LocateGameFiles(const QString &programDirectory);

} // namespace mirelo::platform::qt
