/*
 * Keeps the message catalogue as a vector of texts indexed by entry number, and reads and writes
 * the language files that override it. Rebuild_Catalogue resets to the built-in texts, picks one
 * language file and passes it through Read_File_Bytes, Decode_Text_File, Split_Lines and
 * Parse_Language_Line, storing each accepted line with Put. Write_Language_File produces the
 * reverse, wrapping texts whose edge blanks the reader's trimming would otherwise lose.
 */
#include "ULanguage.h"

#include "Blank_Trim.h"
#include "Entry_Name.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "Text_To_Int.h"

#include <stdexcept>
#include <system_error>

namespace {

const std::string Pilcrow = "\xC2\xB6";
const std::string Remark = "/#/";

} // namespace

void Message_Catalogue::Load_Builtin()
{
    // Every entry starts as a single blank, which the writer treats as unset unless the built-in
    // table lists that entry.
    entries_.assign(Catalogue_Entries, " ");
    for (const Builtin_Text& t : Builtin_Texts())
        entries_[t.index] = t.text;
}

const std::string& Message_Catalogue::Get(int index) const
{
    if (index < 0 || index >= Catalogue_Size())
        throw std::out_of_range("message catalogue has no entry " + std::to_string(index));
    return entries_[index];
}

void Message_Catalogue::Put(int index, std::string text)
{
    if (index < 0 || index >= Catalogue_Size())
        throw std::out_of_range("message catalogue has no entry " + std::to_string(index));
    entries_[index] = std::move(text);
}

Language_Line Parse_Language_Line(std::string_view raw, int catalogue_size)
{
    Language_Line r;
    const std::string_view line = Trim_Blanks(raw);
    // The prefix is case-sensitive: "str5 = x" is Not_STR.
    if (line.substr(0, 3) != "STR") {
        r.kind = Line_Kind::Not_STR;
        return r;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        r.kind = Line_Kind::No_Equals;
        return r;
    }
    // The number is everything between "STR" and the first "=", so "STR12=x" names entry 12.
    const std::optional<int> n = Decimal_To_Int_Strict(Trim_Blanks(line.substr(3, eq - 3)));
    if (!n) {
        r.kind = Line_Kind::Bad_Number;
        return r;
    }
    r.index = *n;
    if (*n < 0 || *n >= catalogue_size) {
        r.kind = Line_Kind::Out_Of_Range;
        return r;
    }
    std::string_view text = Trim_Blanks(line.substr(eq + 1));
    if (text.empty()) {
        r.kind = Line_Kind::Empty_Text;
        return r;
    }
    // The remark is cut before pilcrows are looked at, so a "/#/" between pilcrows still ends the
    // text; the writer therefore refuses any text containing it.
    if (const std::size_t c = text.find(Remark); c != std::string_view::npos) {
        text = Trim_Blanks(text.substr(0, c));
        if (text.empty()) {
            r.kind = Line_Kind::Only_Remark;
            return r;
        }
    }
    // One leading pilcrow is dropped and the text ends at the next one, so blanks between them
    // survive and anything after the closing pilcrow is ignored; two adjacent pilcrows give an
    // empty entry.
    if (text.substr(0, Pilcrow.size()) == Pilcrow)
        text.remove_prefix(Pilcrow.size());
    if (const std::size_t p = text.find(Pilcrow); p != std::string_view::npos)
        text = text.substr(0, p);
    r.kind = Line_Kind::Sets_Entry;
    r.text = std::string(text);
    return r;
}

std::vector<std::string> Split_Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // CR LF counts as one break; "a\n\nb" gives "a", "" and "b", and a break at the very end adds
    // no empty line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::string> Read_File_Bytes(const std::filesystem::path& path, std::string* why)
{
    try {
        return Read_Regular_File(path, Language_File_Limit);
    } catch (const File_Read_Error& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

bool Apply_Language_File(Message_Catalogue& catalogue, const std::filesystem::path& path, std::string* why)
{
    const std::optional<std::string> bytes = Read_File_Bytes(path, why);
    if (!bytes)
        return false;
    // Lines of every other kind are skipped silently, and a later line for the same entry replaces
    // an earlier one.
    for (const std::string& line : Split_Lines(Decode_Text_File(*bytes))) {
        Language_Line l = Parse_Language_Line(line, catalogue.Catalogue_Size());
        if (l.kind == Line_Kind::Sets_Entry)
            catalogue.Put(l.index, std::move(l.text));
    }
    return true;
}

std::optional<std::string> Rebuild_Catalogue(Message_Catalogue& catalogue, const std::string& language_dir,
                                             std::string& language)
{
    return Rebuild_Catalogue(catalogue, std::vector<std::string>{language_dir}, language);
}

std::optional<std::string> Rebuild_Catalogue(Message_Catalogue& catalogue,
                                             const std::vector<std::string>& language_dirs, std::string& language)
{
    namespace fs = std::filesystem;
    // Starting again from the built-in texts keeps entries of a previously applied language from
    // lingering.
    catalogue.Load_Builtin();
    const auto apply = [&](const fs::path& file) -> std::optional<std::string> {
        std::string why;
        if (Apply_Language_File(catalogue, file, &why))
            return std::nullopt;
        return "The language file was skipped, the built-in English texts are shown. " + why;
    };
    // The name comes from the settings file: it may only name a file directly in the folder.
    std::error_code ec;
    if (Is_Entry_Name(language)) {
        for (const std::string& dir : language_dirs) {
            const fs::path file = Path_Of(dir) / Path_Of(language + ".lng");
            // The first folder holding the file is used even when reading it fails; the failure
            // text is then the result and later folders are not tried.
            if (fs::exists(file, ec) && !fs::is_directory(file, ec))
                return apply(file);
        }
    }
    // Reached when the name is refused or no folder holds the file; the caller's `language` then
    // reads "English". If no folder holds English.lng either, only the built-in texts remain and
    // the result is nullopt.
    language = "English";
    for (const std::string& dir : language_dirs) {
        const fs::path english = Path_Of(dir) / "English.lng";
        if (fs::exists(english, ec))
            return apply(english);
    }
    return std::nullopt;
}

std::string Write_Language_File(const Message_Catalogue& catalogue, std::vector<int>* unwritable)
{
    std::string out = "\xEF\xBB\xBF";
    out += "Language file: one line STRn = text per entry; text between two pilcrows keeps its blanks; "
           "/#/ starts a remark.\r\n";
    // A blank is left out only where the built-in table has none: a built-in text that a
    // translation blanked must be written, or reading the file back would restore the English.
    std::vector<bool> builtin(catalogue.Catalogue_Size(), false);
    for (const Builtin_Text& t : Builtin_Texts())
        if (t.index < catalogue.Catalogue_Size())
            builtin[t.index] = true;
    // With a catalogue that was never loaded the size is 0 and only the two header lines are
    // written.
    for (int i = 0; i < catalogue.Catalogue_Size(); ++i) {
        const std::string& text = catalogue.Get(i);
        if (text == " " && !builtin[i])
            continue;
        const bool representable = text.find_first_of("\r\n") == std::string::npos
            && text.find(Pilcrow) == std::string::npos && text.find(Remark) == std::string::npos;
        if (!representable) {
            if (unwritable)
                unwritable->push_back(i);
            continue;
        }
        // Empty texts and texts with a blank at either end go between two pilcrows, because the
        // reader trims blanks around the text; an empty text becomes two adjacent pilcrows, which
        // reads back as empty.
        const bool protect = text.empty() || Is_Blank_Char(text.front()) || Is_Blank_Char(text.back());
        out += "STR" + std::to_string(i) + " = ";
        out += protect ? Pilcrow + text + Pilcrow : text;
        out += "\r\n";
    }
    return out;
}
