/*
 * Decodes each named image file and prints all reports at once on stdout, as text joined by
 * newlines or as one JSON array. A file that cannot be read still adds its report, with the read
 * error on stderr. The exit code is 1 when any report is not ok, else 0.
 */
#include "Cmd_Dump.h"

#include "Image_Dump.h"
#include "Path_Text.h"

#include <iostream>
#include <string>
#include <vector>

int Cmd_Dump(int argc, char** argv)
{
    bool json = false;
    std::vector<std::string> files;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") json = true;
        else files.push_back(arg);
    }
    if (files.empty() || files[0] == "--help") {
        std::cerr << "usage: struttorc dump [--json] FILE...\n"
                     "  Decodes bank_PG.bin and bank_Polls.bin images (recognised by name or size).\n"
                     "  Exit 1 when a file cannot be read or a size or checksum is wrong.\n";
        return 2;
    }

    bool all_ok = true;
    std::string out = json ? "[" : "";
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string read_error;
        const Image_Report report = Dump_Image_File(Path_Of(files[i]), &read_error);
        if (!read_error.empty()) std::cerr << "struttorc dump: " << read_error << "\n";
        all_ok = all_ok && report.ok;
        if (json) out += (i ? "," : "") + report.json;
        else out += (i ? "\n" : "") + report.text;
    }
    if (json) out += "]\n";
    std::cout << out;
    return all_ok ? 0 : 1;
}
