#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace mirelo::platform::qt {

QString QtTranslationsDirectory() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale &language, const QString &directory) {
    auto translator = std::make_unique<QTranslator>();
    // Tries qtbase_ja_JP.qm, then qtbase_ja.qm, for each of the language's UI names.
    if (!translator->load(language, QStringLiteral("qtbase"), QStringLiteral("_"), directory)) return nullptr;
    if (!QCoreApplication::installTranslator(translator.get())) return nullptr;
    return translator;
}

} // namespace mirelo::platform::qt
