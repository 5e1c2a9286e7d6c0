/*
 * Swaps Qt's own translation for the one matching the configurator's language.
 */
#include "Qt_Translation.h"

#include "Language_Code.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool Use_Qt_Translation(const std::string& language)
{
    // Holds the translator installed by the last successful call; it is removed and deleted first,
    // so at most one is installed.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const std::string code = Language_Code(language);
    // No code (English or unknown) returns with no translator installed.
    if (code.empty()) return false;
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(QLocale(QString::fromStdString(code)), "qtbase", "_",
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}
