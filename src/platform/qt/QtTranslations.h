#pragma once
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>

namespace mirelo::platform::qt {

// Where Debian's qt6-translations-l10n puts Qt's own catalogues.
QString QtTranslationsDirectory();

// Installs Qt's own catalogue (qtbase) for the language, so that the texts Qt draws
// in the game's window (a line edit's menu, standard buttons) speak the game's
// language. The catalogue stays installed while the returned translator lives.
// Nothing when the catalogue is not there: Qt's English source texts stay.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale &language,
                                                   const QString &directory = QtTranslationsDirectory());

} // namespace mirelo::platform::qt
