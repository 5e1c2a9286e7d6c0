// export and import: a request table of a configuration folder as CSV, for spreadsheets.
#include "Commands.h"

#include "Atomic_File.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "Request_Csv.h"
#include "ULanguage.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace {

const char* const Export_Usage =
    "Usage: struttorc export DIR read|write [FILE]\n"
    "  Writes the read-request table (var.xml) or the write-request table (var2.xml) of the\n"
    "  configuration folder DIR as CSV to FILE, or to standard output without FILE or with \"-\".\n"
    "  Exit 0 on success, 1 when the table file cannot be read or FILE cannot be written.\n";

const char* const Import_Usage =
    "Usage: struttorc import DIR read|write FILE\n"
    "  Replaces the read-request table (var.xml) or the write-request table (var2.xml) of the\n"
    "  configuration folder DIR with the rows of the CSV file FILE (\"-\": standard input).\n"
    "  Every row must pass the checks of the table window's OK; otherwise nothing is written.\n"
    "  Exit 0 on success, 1 on bad data (the error names the CSV line and the rule).\n";

std::optional<Request_Kind> Kind_Of(const std::string& word)
{
    if (word == "read") return Request_Kind::Read;
    if (word == "write") return Request_Kind::Write;
    return std::nullopt;
}

fs::path Table_File(const fs::path& dir, Request_Kind kind)
{
    return dir / (kind == Request_Kind::Read ? "var.xml" : "var2.xml");
}

// Usage: --help prints it and succeeds; a wrong call prints it with the reason and gives 2.
int Usage(const Command_Args& args, const char* usage, std::size_t min_args, std::size_t max_args,
          std::ostream& out, std::ostream& err, const char* name)
{
    if (args.size() == 1 && args[0] == "--help") {
        out << usage;
        return 0;
    }
    if (args.size() < min_args || args.size() > max_args) {
        err << usage;
        return 2;
    }
    if (!Kind_Of(args[1])) {
        err << "struttorc " << name << ": \"" << args[1] << "\" is neither read nor write\n" << usage;
        return 2;
    }
    return -1;
}

int Export(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    if (const int code = Usage(args, Export_Usage, 2, 3, out, err, "export"); code >= 0) return code;
    const fs::path dir = Path_Of(args[0]);
    const Request_Kind kind = *Kind_Of(args[1]);
    try {
        if (!fs::is_directory(dir)) {
            err << "struttorc export: \"" << Text_Of(dir) << "\" is not a folder\n";
            return 1;
        }
        const Csv_Export csv = Request_Csv_From_File(Table_File(dir, kind), kind);
        if (args.size() == 3 && args[2] != "-") {
            Refuse_Read_Only(Path_Of(args[2]));
            Write_File_Atomic(Path_Of(args[2]), csv.bytes);
            out << "\"" << Text_Of(Table_File(dir, kind)) << "\": " << csv.rows << " rows written to \"" << args[2]
                << "\"\n";
        } else {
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
    const fs::path dir = Path_Of(args[0]);
    const Request_Kind kind = *Kind_Of(args[1]);
    const std::string& source = args[2];
    try {
        if (!fs::is_directory(dir)) {
            err << "struttorc import: \"" << Text_Of(dir) << "\" is not a folder\n";
            return 1;
        }
        std::string bytes;
        if (source == "-") {
            bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            if (bytes.size() > Max_Csv_Bytes) {
                err << "struttorc import: standard input holds more than " << Max_Csv_Bytes << " bytes\n";
                return 1;
            }
        } else {
            bytes = Read_Regular_File(Path_Of(source), Max_Csv_Bytes);
        }
        const Csv_Import result = Import_Request_Csv(bytes, kind, Table_File(dir, kind));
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

const Register_Command export_command{"export", "DIR read|write [FILE]",
                                      "write the read or write requests of DIR as CSV (for spreadsheets)", &Export};
const Register_Command import_command{"import", "DIR read|write FILE",
                                      "replace the read or write requests of DIR by the rows of a CSV file, "
                                      "checked as the window's OK checks them",
                                      &Import};

} // namespace
