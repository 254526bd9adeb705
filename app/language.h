#pragma once

#include <QString>
#include <QStringList>

namespace app {

// The languages the program speaks, as two-letter codes: English, in which its texts are written, and every
// translation built into it.
QStringList availableLanguages();

// The two-letter code of the language a locale name names ("de", "de_AT", "de-DE"), when the program speaks it;
// empty otherwise.
QString spokenLanguage(const QString &code);

// The language to speak: the first of the desktop's preferred languages (QLocale::uiLanguages(), from LANGUAGE and
// LANG) the program speaks, or English.
QString desktopLanguage(const QStringList &preferred);

// Makes the application speak language: the program's own translation and Qt's (its dialogs' buttons), where
// installed. English needs none; a later call replaces the earlier one. Returns false when the program's
// translation of language cannot be loaded.
bool useLanguage(const QString &language);

} // namespace app
