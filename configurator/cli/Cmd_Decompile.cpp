// decompile: a configuration folder rebuilt from the two device images.
#include "Commands.h"

#include "Image_Decompile.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "Request_Table.h"
#include "USavebincc.h"

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Printed on stdout for a lone --help (exit 0), on stderr with exit 2 for a wrong call.
const char* const Decompile_Usage =
    "Usage: struttorc decompile [--force] PG_FILE POLLS_FILE DIR\n"
    "  Rebuilds ParGen.xml, var.xml and var2.xml in DIR (created when missing; the name of a\n"
    "  configuration in the workspace stands for its folder) from a bank_PG.bin\n"
    "  and a bank_Polls.bin, so that compiling DIR gives back both images byte for byte.\n"
    "  Requests are split into read and write tables by function code; mnemonics are left empty.\n"
    "  Existing files in DIR are replaced only with --force.\n"
    "  Exit 0 on success, 1 when an image is damaged or cannot come from the compiler, or a file\n"
    "  exists or cannot be written; 2 on wrong usage.\n";

// A view over the string's own bytes, not a copy; it stays valid only while `text` lives
// unchanged, as pg and polls do through the whole try block.
std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

int Decompile(const Command_Args& args, std::ostream& out, std::ostream& err)
{
    bool force = false;
    std::vector<std::string> positional;
    for (const std::string& arg : args) {
        // --help counts only as the sole argument; among others it starts with '-' and falls to
        // the unknown-option branch.
        if (arg == "--help" && args.size() == 1) {
            out << Decompile_Usage;
            return 0;
        }
        if (arg == "--force") {
            force = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "struttorc decompile: unknown option \"" << arg << "\"\n" << Decompile_Usage;
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 3) {
        err << Decompile_Usage;
        return 2;
    }
    // DIR may name a configuration of the workspace; any other DIR is a folder to make.
    std::string unused;
    // When the argument names no configuration, the reason is dropped and the argument itself is
    // the folder to write into.
    const fs::path dir = Path_Of(Configuration_Folder(positional[2], unused).value_or(positional[2]));
    try {
        // Each read is given the largest size its image can have: PG_Image_Size, and Max_Polls
        // records for the requests image.
        const std::string pg = Read_Regular_File(Path_Of(positional[0]), PG_Image_Size);
        const std::string polls = Read_Regular_File(Path_Of(positional[1]), Max_Polls * Poll_Record_Size);
        // Both images are decoded before DIR is looked at, so a damaged image is reported whatever
        // DIR holds.
        const Decompiled_Configuration configuration =
            Decompile_Images(Bytes(pg), Bytes(polls), positional[0], positional[1]);
        // Without --force every existing target is listed first, then the command stops with 1
        // before any file is written.
        if (!force) {
            const std::vector<fs::path> present = Decompiled_Files_Present(dir);
            for (const fs::path& file : present)
                err << "struttorc decompile: \"" << Text_Of(file) << "\" exists; --force replaces it\n";
            if (!present.empty()) return 1;
        }
        Write_Decompiled(dir, configuration, Bytes(pg), Bytes(polls));
        // Adds "s" unless the count is 1, e.g. 1 gives "1 read request" and 0 gives "0 read
        // requests".
        auto count = [](int n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); };
        out << "\"" << Text_Of(dir) << "\": wrote ParGen.xml, var.xml (" << count(configuration.read_rows, "read request")
            << ") and var2.xml (" << count(configuration.write_rows, "write request") << "); mnemonics are empty\n";
        // Only a warning: exit stays 0 when a table has more rows than Request_Rows.
        for (const auto& [rows, name] : {std::pair{configuration.read_rows, "var.xml"},
                                         std::pair{configuration.write_rows, "var2.xml"}})
            if (rows > Request_Rows)
                err << "struttorc decompile: warning: " << name << " holds " << rows << " rows; the table window shows "
                    << "and saves only the first " << Request_Rows << " (compiling the folder uses them all)\n";
        return 0;
    } catch (const std::exception& e) {
        err << "struttorc decompile: " << e.what() << "\n";
        return 1;
    }
}

const Register_Command decompile_command{"decompile", "[--force] PG_FILE POLLS_FILE DIR",
                                         "rebuild a configuration folder from bank_PG.bin and bank_Polls.bin",
                                         &Decompile};

} // namespace
