#pragma once
// What every window of the configurator shares: the program state and the message catalogue.
#include "Program_State.h"
#include "ULanguage.h"

#include <QString>

struct App_Context {
    Program_State state;
    Message_Catalogue catalogue;
    // The language the catalogue was last rebuilt for: the saved one at start-up, a picked one
    // after a confirmed pick (which is saved only by OK of the options window).
    std::string Texts_Language;
    // The system's locale ("it_IT"), which picks the language of a first start; empty: English.
    std::string System_Locale;

    QString Text(int index) const { return QString::fromStdString(catalogue.Get(index)); }
};

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
