#pragma once
// What every window of the configurator shares: the program state and the message catalogue.
#include "Program_State.h"
#include "ULanguage.h"

#include <QString>

struct App_Context {
    Program_State state;
    Message_Catalogue catalogue;

    QString Text(int index) const { return QString::fromStdString(catalogue.Get(index)); }
};

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
