#pragma once
// Qt's own texts (the buttons of a message box, the context menu of a text field) in the
// language the configurator's texts are in.
#include <string>

// Installs Qt's translation for `language` (a language file's name, such as "Italiano") from
// Qt's translations folder, in place of the one installed before; English, a language without
// a known locale code and a translation that is not installed leave Qt's English texts.
// True when a translation is in use.
bool Use_Qt_Translation(const std::string& language);
