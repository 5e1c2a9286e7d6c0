#pragma once
// Languages are named by their file ("Italiano"); the toolkit's own texts (Yes, No, Cancel, the
// context menu of a text field) come in translations named by locale code ("it").
#include <string>
#include <string_view>
#include <vector>

// The locale code of a language name, in its own language or in English, letter case aside
// ("Italiano" and "italian" give "it", "Português" gives "pt"); empty for English, whose texts
// need no translation, and for a name the table does not know.
std::string Language_Code(std::string_view language);

// The language of the system's locale among `languages` (names without ".lng"): the first
// whose code is the locale's language and country ("zh_TW"), else the first whose code is its
// language ("it_IT.UTF-8" and "it" give "Italiano"). Empty for English, "C", "POSIX", an
// empty locale, and a locale none of the names is for.
std::string Language_Of_Locale(std::string_view locale, const std::vector<std::string>& languages);
