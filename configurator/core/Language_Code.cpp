/*
 * Maps language names to locale codes through a fixed table, and picks, among the names it is
 * given, the one that suits a system locale string. Language_Of_Locale calls Language_Code on each
 * name, so a name the table lacks, English among them, gets an empty code and is never chosen.
 */
#include "Language_Code.h"

#include <algorithm>
#include <cctype>

namespace {

struct Known_Language {
    const char* name;
    const char* code;
};

// Names as a translator would call the file: the language's own name, with and without its
// accents, and the English one.
constexpr Known_Language Known_Languages[] = {
    {"Italiano", "it"},     {"Italian", "it"},
    {"Deutsch", "de"},      {"German", "de"},
    {"Français", "fr"},     {"Francais", "fr"},   {"French", "fr"},
    {"Español", "es"},      {"Espanol", "es"},    {"Spanish", "es"},
    {"Português", "pt"},    {"Portugues", "pt"},  {"Portuguese", "pt"},
    {"Nederlands", "nl"},   {"Dutch", "nl"},
    {"Polski", "pl"},       {"Polish", "pl"},
    {"Čeština", "cs"},      {"Cestina", "cs"},    {"Czech", "cs"},
    {"Slovenčina", "sk"},   {"Slovencina", "sk"}, {"Slovak", "sk"},
    {"Magyar", "hu"},       {"Hungarian", "hu"},
    {"Hrvatski", "hr"},     {"Croatian", "hr"},
    {"Català", "ca"},       {"Catala", "ca"},     {"Catalan", "ca"},
    {"Dansk", "da"},        {"Danish", "da"},
    {"Suomi", "fi"},        {"Finnish", "fi"},
    {"Latviešu", "lv"},     {"Latviesu", "lv"},   {"Latvian", "lv"},
    {"Türkçe", "tr"},       {"Turkce", "tr"},     {"Turkish", "tr"},
    {"Български", "bg"},    {"Bulgarian", "bg"},
    {"Русский", "ru"},      {"Russian", "ru"},
    {"Українська", "uk"},   {"Ukrainian", "uk"},
    {"日本語", "ja"},       {"Japanese", "ja"},
    {"한국어", "ko"},       {"Korean", "ko"},
    {"中文", "zh_CN"},      {"简体中文", "zh_CN"}, {"Chinese", "zh_CN"},
    {"繁體中文", "zh_TW"},
    {"العربية", "ar"},      {"Arabic", "ar"},
    {"עברית", "he"},        {"Hebrew", "he"},
    {"فارسی", "fa"},        {"Persian", "fa"},
};

// std::equal with both ends returns false for texts of different length, so a name must match a
// table entry whole, never as a prefix.
bool Same_Name(std::string_view a, std::string_view b)
{
    // Letter case is compared for ASCII letters; other bytes must match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string Language_Code(std::string_view language)
{
    // Entries are tried in table order, and the first match gives the code.
    for (const Known_Language& known : Known_Languages)
        if (Same_Name(language, known.name)) return known.code;
    return {};
}

std::string Language_Of_Locale(std::string_view locale, const std::vector<std::string>& languages)
{
    // language[_COUNTRY][.codeset][@modifier], or the same with "-" as a locale name has it
    locale = locale.substr(0, locale.find_first_of(".@"));
    std::string full(locale);
    std::replace(full.begin(), full.end(), '-', '_');
    const std::string language = full.substr(0, full.find('_'));
    if (language.empty() || language == "C" || language == "POSIX") return {};
    // First pass: the exact code. "zh-TW", made "zh_TW" above, finds "繁體中文" when that name is
    // offered; an empty code never equals full, which is never empty here.
    for (const std::string& name : languages)
        if (Language_Code(name) == full) return name;
    // Second pass: the language part of each code. "zh_SG" has no exact match, so it takes
    // whichever of the names coded "zh_CN" or "zh_TW" comes first in `languages`.
    for (const std::string& name : languages) {
        const std::string code = Language_Code(name);
        if (!code.empty() && code.substr(0, code.find('_')) == language) return name;
    }
    return {};
}
