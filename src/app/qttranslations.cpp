/*
 * Tries two folders in turn and installs the first catalogue that loads, so a call adds at most
 * one translator; the application object must already exist.
 */
#include "app/qttranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace norvast {

QTranslator* installQtTranslations(const QLocale& locale) {
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    for (const QString& folder : folders) {
        // The unique_ptr deletes a translator that loaded nothing; on success release() leaves it
        // to its parent, the application.
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        // "qt_" gathers qtbase_ and the other modules' catalogues of the language.
        if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
            translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator.get());
            return translator.release();
        }
    }
    return nullptr;
}

}  // namespace norvast
