#pragma once
// Conversions at the Qt boundary: the game keeps its texts as UTF-16 and its paths
// as std::filesystem::path.
#include <QFile>
#include <QString>

#include <filesystem>
#include <string>

namespace mirelo::platform::qt {

inline QString ToQString(const std::u16string &text) { return QString::fromStdU16String(text); }

inline std::u16string ToU16String(const QString &text) { return text.toStdU16String(); }

inline QString ToQString(const std::filesystem::path &path) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

inline std::filesystem::path ToPath(const QString &path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace mirelo::platform::qt
