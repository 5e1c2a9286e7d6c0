/*
 * Runs the compile sub-command: splits --strict from the single folder argument, resolves that
 * argument to a configuration folder and compiles its files in memory. It then prints each
 * compiler finding, as a warning or, under --strict, as an error. Under --strict any finding
 * returns 1 before Save_Bin, so the images on disk stay as they were. An exception from compiling
 * or saving ends the command with its message and exit 1.
 */
#include "Cmd_Compile.h"

#include "Commands.h"
#include "Path_Text.h"
#include "ULanguage.h"
#include "USavebincc.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Printed on stderr for a wrong argument count or a lone --help, and both return 2.
const char* const Compile_Usage =
    "usage: struttorc compile [--strict] DIR\n"
    "  Compiles the configuration folder DIR (ParGen.xml, var.xml, var2.xml, each\n"
    "  optional) into DIR/bin/bank_PG.bin and DIR/bin/bank_Polls.bin. DIR may also be\n"
    "  the name of a configuration in the workspace.\n"
    "  A value that the device does not get as the file holds it (out of the range its\n"
    "  window allows, not one of its list's codes, the CAN bit rate or a heartbeat value\n"
    "  left out) is compiled as always, with a warning naming the file, the row, the\n"
    "  attribute, the value and what the image gets; --strict makes these errors, with\n"
    "  nothing written.\n"
    "  Exit 0 on success; 1 on an error, with no image written or changed.\n";

} // namespace

int Cmd_Compile(int argc, char** argv)
{
    bool strict = false;
    std::vector<std::string> args;
    // --strict may stand anywhere and may repeat; every other argument, --help included, is
    // positional.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--strict") strict = true;
        else args.push_back(arg);
    }
    if (args.size() != 1 || args[0] == "--help") {
        std::cerr << Compile_Usage;
        return 2;
    }
    std::string why;
    // Takes a folder path or a workspace configuration name; on failure `why` holds the reason to
    // print.
    const std::optional<std::string> folder = Configuration_Folder(args[0], why);
    if (!folder) {
        std::cerr << "struttorc compile: " << why << "\n";
        return 1;
    }
    const std::filesystem::path dir = Path_Of(*folder);
    try {
        const auto compiler = std::make_unique<Bin_Compiler>();
        compiler->Create_Bin(Configuration_Files(dir));
        Message_Catalogue catalogue;
        catalogue.Load_Builtin();
        // Findings are read after Create_Bin and before Save_Bin, which is what lets --strict
        // refuse before anything is written.
        const std::vector<Compile_Finding>& findings = compiler->Findings();
        for (const Compile_Finding& finding : findings)
            std::cerr << "struttorc compile: " << (strict ? "error: " : "warning: ")
                      << Compile_Finding_Text(finding, [&](int entry) { return catalogue.Get(entry); }, true) << "\n";
        // The count picks the wording, e.g. 3 gives "3 values do not reach…" and 1 gives "1 value
        // does not reach…".
        if (strict && !findings.empty()) {
            std::cerr << "struttorc compile: " << findings.size()
                      << (findings.size() == 1 ? " value does" : " values do")
                      << " not reach the device as written (--strict); no image written\n";
            return 1;
        }
        compiler->Save_Bin(dir);
        std::cout << "\"" << Text_Of(dir) << "\": " << compiler->Params().N_Polls << " requests, wrote "
                  << Text_Of(dir / "bin" / "bank_PG.bin") << " and "
                  << Text_Of(dir / "bin" / "bank_Polls.bin") << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "struttorc compile: " << e.what() << "\n";
        return 1;
    }
}
