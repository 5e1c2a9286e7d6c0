// lang-template and lang-check: the translators' two tools for language files.
#include "Commands.h"

#include "Blank_Trim.h"
#include "Path_Text.h"
#include "ULanguage.h"

#include <ostream>

namespace {

// Starts from the built-in texts, applies the optional language file over them and prints the
// result. Entries that cannot be written are reported and make the exit 1, though the rest is
// still printed.
int Lang_Template(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() > 1) {
        err << "Usage: struttorc lang-template [FILE.lng]\n";
        return 2;
    }
    Message_Catalogue catalogue;
    catalogue.Load_Builtin();
    std::string why;
    if (args.size() == 1 && !Apply_Language_File(catalogue, Path_Of(args[0]), &why)) {
        err << "struttorc lang-template: " << why << "\n";
        return 1;
    }
    std::vector<int> unwritable;
    out << Write_Language_File(catalogue, &unwritable);
    for (int i : unwritable)
        err << "struttorc lang-template: entry " << i
            << " holds a line break, a pilcrow or \"/#/\" and cannot be written to a language file\n";
    return unwritable.empty() ? 0 : 1;
}

// The reason printed for each kind of line that sets no entry; Sets_Entry has none and gives an
// empty string.
const char* Reason(Line_Kind kind)
{
    switch (kind) {
    case Line_Kind::Not_STR: return "does not begin with \"STR\"";
    case Line_Kind::No_Equals: return "has no \"=\"";
    case Line_Kind::Bad_Number: return "the entry number is not a decimal integer";
    case Line_Kind::Out_Of_Range: return "the entry number is not between 0 and 899";
    case Line_Kind::Empty_Text: return "no text after \"=\" (the entry keeps its text)";
    case Line_Kind::Only_Remark: return "only a /#/ remark after \"=\" (the entry keeps its text)";
    case Line_Kind::Sets_Entry: break;
    }
    return "";
}

int Lang_Check(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        err << "Usage: struttorc lang-check FILE\n";
        return 2;
    }
    std::string why;
    const std::optional<std::string> bytes = Read_File_Bytes(Path_Of(args[0]), &why);
    if (!bytes) {
        err << "struttorc lang-check: " << why << "\n";
        return 1;
    }
    Text_Encoding encoding;
    const std::vector<std::string> lines = Split_Lines(Decode_Text_File(*bytes, &encoding));
    out << args[0] << ": read as " << Encoding_Name(encoding) << ", " << lines.size() << " lines\n";
    // set_by[i] is the line number that last set entry i, or 0 while none has; lines are counted
    // from 1, so 0 is free as the marker.
    std::vector<int> set_by(Catalogue_Entries, 0);
    int entries = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int line_no = static_cast<int>(n) + 1;
        // The parsed index is used to index set_by, which has Catalogue_Entries slots, the same
        // bound given to the parser.
        const Language_Line l = Parse_Language_Line(lines[n], Catalogue_Entries);
        out << "line " << line_no << ": ";
        if (l.kind != Line_Kind::Sets_Entry) {
            // A blank or whitespace-only line is reported as empty, whatever kind the parser gave
            // it.
            if (Trim_Blanks(lines[n]).empty())
                out << "ignored: empty line\n";
            else
                out << "ignored: " << Reason(l.kind) << "\n";
            continue;
        }
        out << "entry " << l.index << " = \"" << l.text << "\"";
        if (set_by[l.index] != 0)
            out << " (replaces line " << set_by[l.index] << ")";
        else
            ++entries;
        out << "\n";
        set_by[l.index] = line_no;
    }
    out << entries << " entries set\n";
    // Always 0 once the file is read, since ignored lines are reported, not treated as errors.
    return 0;
}

const Register_Command template_command{
    "lang-template", "[FILE.lng]",
    "print the catalogue (built-in texts, or with FILE applied) as a language file", &Lang_Template};
const Register_Command check_command{
    "lang-check", "FILE", "show which entry each line of a language file sets, and which lines are ignored",
    &Lang_Check};

} // namespace
