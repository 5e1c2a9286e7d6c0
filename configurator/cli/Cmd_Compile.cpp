#include "Cmd_Compile.h"

#include "Commands.h"
#include "Path_Text.h"
#include "USavebincc.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

int Cmd_Compile(int argc, char** argv)
{
    if (argc != 1 || std::string(argv[0]) == "--help") {
        std::cerr << "usage: struttorc compile DIR\n"
                     "  Compiles the configuration folder DIR (ParGen.xml, var.xml, var2.xml, each\n"
                     "  optional) into DIR/bin/bank_PG.bin and DIR/bin/bank_Polls.bin. DIR may also be\n"
                     "  the name of a configuration in the workspace.\n"
                     "  Exit 0 on success; 1 on an error, with no image written or changed.\n";
        return 2;
    }
    std::string why;
    const std::optional<std::string> folder = Configuration_Folder(argv[0], why);
    if (!folder) {
        std::cerr << "struttorc compile: " << why << "\n";
        return 1;
    }
    const std::filesystem::path dir = Path_Of(*folder);
    try {
        const auto compiler = std::make_unique<Bin_Compiler>();
        compiler->Create_Bin(Configuration_Files(dir));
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
