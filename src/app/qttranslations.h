#pragma once

#include <QLocale>

class QTranslator;

namespace norvast {

// Installs Qt's own translations for `locale` (the open dialog, the views' context menus,
// standard buttons), from Qt's translations folder or, where the program carries them, from
// a "translations" folder beside it. Returns the installed translator, owned by the
// application, or nullptr when there is none for the locale: those texts then stay in English.
QTranslator* installQtTranslations(const QLocale& locale);

}  // namespace norvast
