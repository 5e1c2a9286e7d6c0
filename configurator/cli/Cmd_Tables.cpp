// export and import: a request table of a configuration folder as CSV, for spreadsheets.
#include "Commands.h"

#include "Atomic_File.h"
#include "Conf_Store.h"
#include "Path_Text.h"
#include "Program_State.h"
#include "Regular_File.h"
#include "Request_Csv.h"
#include "Settings_File.h"
#include "ULanguage.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace fs = std::filesystem;

namespace {

const char* const Export_Usage =
    "Usage: struttorc export [--no-bom] [--labels] DIR read|write [FILE]\n"
    "  Writes the read-request table (var.xml) or the write-request table (var2.xml) of the\n"
    "  configuration folder DIR (or the configuration of that name in the workspace) as CSV to\n"
    "  FILE, or to standard output without FILE or with \"-\". The file starts with a UTF-8\n"
    "  byte-order mark, so that spreadsheets read it as UTF-8; --no-bom leaves it out.\n"
    "  --labels heads the columns with the table window's titles in the workspace's language\n"
    "  instead of the attribute names (import takes both). A file is replaced whole and keeps\n"
    "  its permissions (a link: the file it names); a device or a pipe is written as a stream,\n"
    "  and a pipe that no program reads from is refused. FILE may not be one of the\n"
    "  configuration's own files (its XML files and images).\n"
    "  Exit 0 on success, 1 when the table file cannot be read or FILE cannot be written.\n";

const char* const Import_Usage =
    "Usage: struttorc import DIR read|write FILE\n"
    "  Replaces the read-request table (var.xml) or the write-request table (var2.xml) of the\n"
    "  configuration folder DIR (or the configuration of that name in the workspace) with the\n"
    "  rows of the CSV file FILE (\"-\": standard input).\n"
    "  The header line names the columns by attribute name or by the table window's title.\n"
    "  Every row must pass the checks of the table window's OK; otherwise nothing is written.\n"
    "  Exit 0 on success, 1 on bad data (the error names the CSV line and the rule).\n";

// Only the exact lower-case words match; anything else gives nothing.
std::optional<Request_Kind> Kind_Of(const std::string& word)
{
    if (word == "read") return Request_Kind::Read;
    if (word == "write") return Request_Kind::Write;
    return std::nullopt;
}

// All of `in` into `bytes`; false as soon as it holds more than `limit` bytes.
bool Read_At_Most(std::istream& in, std::size_t limit, std::string& bytes)
{
    // Reads in 64 KiB pieces; a last short read fails the stream but leaves gcount above 0, which
    // the second condition catches so the tail is kept.
    bytes.clear();
    std::string piece(1 << 16, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        bytes.append(piece.data(), static_cast<std::size_t>(in.gcount()));
        // Checked after each append, so at most limit plus one piece is ever held; exactly limit
        // bytes is still accepted.
        if (bytes.size() > limit) return false;
    }
    return true;
}

fs::path Table_File(const fs::path& dir, Request_Kind kind)
{
    return dir / (kind == Request_Kind::Read ? "var.xml" : "var2.xml");
}

// The table window's column titles in the language the configurator of this workspace shows.
std::vector<std::string> Window_Titles(Request_Kind kind)
{
    // Rebuilds the language as the configurator would choose it: defaults first, then the
    // workspace's settings file when present. The catalogue is then built from the workspace's
    // LANGUAGE folder, followed by the shared language folder when one is set.
    const Workspace& w = Struttorc_Workspace();
    Program_State state;
    Apply_Setting_Defaults(state);
    const std::string settings = Join_Path(w.Settings_Dir, Settings_File_Name);
    std::error_code ec;
    // An error from exists goes into ec and counts as absent, so an unreadable path also leaves
    // the defaults.
    if (fs::exists(Path_Of(settings), ec)) Read_Settings(settings, state);  // a file it skips leaves the defaults
    std::vector<std::string> dirs{Join_Path(w.Dir, "LANGUAGE")};
    if (!w.Shared_Language_Dir.empty()) dirs.push_back(w.Shared_Language_Dir);
    Message_Catalogue catalogue;
    Rebuild_Catalogue(catalogue, dirs, state.Language);
    return Request_Column_Titles(kind, [&](int entry) { return catalogue.Get(entry); });
}

// Usage: --help prints it and succeeds; a wrong call prints it with the reason and gives 2.
int Usage(const Command_Args& args, const char* usage, std::size_t min_args, std::size_t max_args,
          std::ostream& out, std::ostream& err, const char* name)
{
    // Returns -1 when the caller should go on; 0 or 2 is the exit code to return as it stands.
    if (args.size() == 1 && args[0] == "--help") {
        out << usage;
        return 0;
    }
    // For export 2 or 3 arguments pass, for import exactly 3.
    if (args.size() < min_args || args.size() > max_args) {
        err << usage;
        return 2;
    }
    // Both callers require at least two arguments, so args[1] exists here.
    if (!Kind_Of(args[1])) {
        err << "struttorc " << name << ": \"" << args[1] << "\" is neither read nor write\n" << usage;
        return 2;
    }
    return -1;
}

// The configuration's folder; nothing, with the reason said, when the argument names none.
std::optional<fs::path> Folder_Of(const std::string& arg, std::ostream& err, const char* name)
{
    std::string why;
    const std::optional<std::string> folder = Configuration_Folder(arg, why);
    if (!folder) err << "struttorc " << name << ": " << why << "\n";
    return folder ? std::optional<fs::path>(Path_Of(*folder)) : std::nullopt;
}

int Export(const Command_Args& given, std::ostream& out, std::ostream& err)
{
    // Options are taken out before the positional check, so they may stand anywhere among the
    // arguments.
    Csv_Style style;
    bool labels = false;
    Command_Args args;
    for (const std::string& arg : given) {
        if (arg == "--no-bom") style.bom = false;
        else if (arg == "--labels") labels = true;
        else args.push_back(arg);
    }
    // Past this line args[1] is a known kind, which makes the later dereference of Kind_Of sound.
    if (const int code = Usage(args, Export_Usage, 2, 3, out, err, "export"); code >= 0) return code;
    const std::optional<fs::path> folder = Folder_Of(args[0], err, "export");
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const Request_Kind kind = *Kind_Of(args[1]);
    try {
        // Titles are fetched inside try, so a failure there is reported as an export error with
        // exit 1.
        if (labels) style.titles = Window_Titles(kind);
        // The table is converted before the destination is touched, so a table that cannot be read
        // leaves FILE as it was.
        const Csv_Export csv = Request_Csv_From_File(Table_File(dir, kind), kind, style);
        if (args.size() == 3 && args[2] != "-") {
            // Called before anything is written to FILE.
            Refuse_Own_File(Text_Of(dir), Path_Of(args[2]));
            // A device or a pipe that a program reads is written as a stream; a pipe that none
            // reads is refused rather than waited for. A file keeps its permissions, and a link
            // the file it names.
            Write_Output_File(Path_Of(args[2]), csv.bytes, false);
            out << "\"" << Text_Of(Table_File(dir, kind)) << "\": " << csv.rows << " rows written to \"" << args[2]
                << "\"\n";
        } else {
            // Without FILE, or with "-", only the CSV goes to out, with no summary line, so a pipe
            // receives the table alone.
            out << csv.bytes << std::flush;
        }
        return 0;
    } catch (const std::exception& e) {
        err << "struttorc export: " << e.what() << "\n";
        return 1;
    }
}

int Import(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (const int code = Usage(args, Import_Usage, 3, 3, out, err, "import"); code >= 0) return code;
    const std::optional<fs::path> folder = Folder_Of(args[0], err, "import");
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const Request_Kind kind = *Kind_Of(args[1]);
    const std::string& source = args[2];
    try {
        std::string bytes;
        if (source == "-") {
            // Read no further than the limit: standard input may never end (/dev/zero).
            if (!Read_At_Most(std::cin, Max_Csv_Bytes, bytes)) {
                err << "struttorc import: standard input holds more than " << Max_Csv_Bytes << " bytes\n";
                return 1;
            }
        } else {
            // A named file is read with the same byte limit as standard input.
            bytes = Read_Regular_File(Path_Of(source), Max_Csv_Bytes);
        }
        // The window titles are passed so the header may name columns by title as well as by
        // attribute name.
        const Csv_Import result = Import_Request_Csv(bytes, kind, Table_File(dir, kind), Window_Titles(kind));
        // The error text comes from the built-in catalogue, not the workspace's language used for
        // the titles.
        if (result.error) {
            Message_Catalogue catalogue;
            catalogue.Load_Builtin();
            err << "struttorc import: \"" << source << "\": "
                << Csv_Import_Error_Text(*result.error, [&](int entry) { return catalogue.Get(entry); })
                << "\n  Nothing was written.\n";
            return 1;
        }
        out << "\"" << Text_Of(Table_File(dir, kind)) << "\": " << result.rows << " rows imported from \"" << source
            << "\"\n";
        return 0;
    } catch (const std::exception& e) {
        err << "struttorc import: " << e.what() << "\n";
        return 1;
    }
}

const Register_Command export_command{"export", "[--no-bom] [--labels] DIR read|write [FILE]",
                                      "write the read or write requests of DIR as CSV (for spreadsheets)", &Export};
const Register_Command import_command{"import", "DIR read|write FILE",
                                      "replace the read or write requests of DIR by the rows of a CSV file, "
                                      "checked as the window's OK checks them",
                                      &Import};

} // namespace
