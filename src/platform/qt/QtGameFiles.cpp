#include "QtGameFiles.h"

#include "QtText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace mirelo::platform::qt {

namespace {

const QString kScoreFileName = QStringLiteral("Mirelo.dat");
const QString kStripFileName = QStringLiteral("Mirelo.bmp");
const QString kIconFileName = QStringLiteral("Mirelo.ico");

// The installed data directory relative to the installed program and relative to
// an XDG data directory; set by the build from the install directories.
const QString kDataDirFromProgram = QStringLiteral(MIRELO_DATA_DIR_FROM_PROGRAM);
const QString kDataDirName = QStringLiteral(MIRELO_DATA_DIR_NAME);
const QString kLocaleDirFromProgram = QStringLiteral(MIRELO_LOCALE_DIR_FROM_PROGRAM);
const QString kPortableLocaleDir = QStringLiteral("locale");

std::filesystem::path Existing(const QString &file) {
    return QFileInfo::exists(file) ? ToPath(file) : std::filesystem::path();
}

// An installed read-only file: in the data directory of the installation the
// program belongs to, else in the XDG data directories. When it is nowhere, its
// place in the installation, so that a message names a sensible file.
std::filesystem::path InstalledDataFile(const QDir &installedData, const QString &name) {
    if (auto beside = Existing(installedData.filePath(name)); !beside.empty()) return beside;
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, kDataDirName + u'/' + name);
    return found.isEmpty() ? ToPath(installedData.filePath(name)) : ToPath(found);
}

} // namespace

GameFiles LocateGameFiles(const QString &programDirectory) {
    const QDir program(programDirectory);
    if (QFileInfo::exists(program.filePath(kStripFileName)))
        return {ToPath(program.filePath(kScoreFileName)),
                ToPath(program.filePath(kStripFileName)),
                ToPath(program.filePath(kIconFileName)),
                ToPath(programDirectory),
                false,
                ToPath(program.filePath(kPortableLocaleDir))};

    const QDir player(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    const QDir installedData(QDir::cleanPath(program.filePath(kDataDirFromProgram)));
    std::filesystem::path strip = Existing(player.filePath(kStripFileName));
    const bool ownStrip = !strip.empty();
    if (!ownStrip) strip = InstalledDataFile(installedData, kStripFileName);
    return {ToPath(player.filePath(kScoreFileName)),
            strip,
            InstalledDataFile(installedData, kIconFileName),
            ToPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)),
            ownStrip,
            ToPath(QDir::cleanPath(program.filePath(kLocaleDirFromProgram)))};
}

} // namespace mirelo::platform::qt
