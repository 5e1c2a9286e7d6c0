#pragma once
// Languages are named by their file ("Italiano"); the toolkit's own texts (Yes, No, Cancel, the
// context menu of a text field) come in translations named by locale code ("it").
#include <string>
#include <string_view>

// The locale code of a language name, in its own language or in English, letter case aside
// ("Italiano" and "italian" give "it", "Português" gives "pt"); empty for English, whose texts
// need no translation, and for a name the table does not know.
std::string Language_Code(std::string_view language);
