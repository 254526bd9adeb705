/*
 * Finds out which languages the program can speak and switches the application between them. The
 * list comes from the translation files embedded as resources, so a newly built-in translation
 * appears without a change here. Locale names pass through spokenLanguage, which reduces them to a
 * code from that list; useLanguage expects such a code.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace app {

namespace {

// Where CMake's qt_add_translations puts the compiled translations: velmora_de.qm and so on.
const QString TranslationsFolder = QStringLiteral(":/velmora/translations");
const QString FilePrefix = QStringLiteral("velmora_");
const QString English = QStringLiteral("en");

// Owns the translators in use; both are null while the program speaks English.
struct Installed
{
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Installed &installed()
{
    static Installed translators;
    return translators;
}

void remove(std::unique_ptr<QTranslator> &translator)
{
    // The application is told to drop the translator before it is deleted.
    if (translator)
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

} // namespace

QStringList availableLanguages()
{
    QStringList languages{English};
    const QStringList files = QDir(TranslationsFolder).entryList({FilePrefix + u"*.qm"}, QDir::Files, QDir::Name);
    // Cuts the prefix and the three characters of ".qm", so that only the code is left.
    for (const QString &file : files)
        languages << file.mid(FilePrefix.size()).chopped(3);
    return languages;
}

QString spokenLanguage(const QString &code)
{
    // QLocale falls back to the C locale for a name it does not know, so that result counts as not
    // spoken.
    const QLocale locale(code);
    if (code.isEmpty() || locale.language() == QLocale::C)
        return {};
    // The territory is dropped here: "de_AT" and "de_DE" both give "de".
    const QString language = QLocale::languageToCode(locale.language());
    return availableLanguages().contains(language) ? language : QString();
}

QString desktopLanguage(const QStringList &preferred)
{
    for (const QString &code : preferred) {
        if (const QString language = spokenLanguage(code); !language.isEmpty())
            return language;
    }
    return English;
}

bool useLanguage(const QString &language)
{
    Installed &now = installed();
    // The old translators go before the new one is loaded, so a failed load leaves the program in
    // English, not in the earlier language.
    remove(now.own);
    remove(now.qt);
    if (language == English)
        return true;
    auto own = std::make_unique<QTranslator>();
    if (!own->load(FilePrefix + language, TranslationsFolder))
        return false;
    QCoreApplication::installTranslator(own.get());
    // Moving the pointer does not move the translator, so the address given to the application
    // stays valid.
    now.own = std::move(own);
    // Qt's own texts (the buttons of its boxes, a line edit's menu) come with Qt, where its translations are
    // installed; without them those few stay English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        now.qt = std::move(qt);
    }
    return true;
}

} // namespace app
