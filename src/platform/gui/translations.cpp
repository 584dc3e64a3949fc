/*
 * Loads Qt's own Korean "qtbase" catalogue from Qt's translations folder. A translator that fails
 * to load is deleted at once; one that loads stays owned by the application object.
 */
#include "platform/gui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tdx {

bool installKoreanTranslations(QCoreApplication &app) {
    auto *qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                  QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

} // namespace tdx
