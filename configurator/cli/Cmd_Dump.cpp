#include "Cmd_Dump.h"

#include "Image_Dump.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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
        std::vector<std::uint8_t> bytes;
        bool read = false;
        std::error_code ec;
        if (std::filesystem::is_regular_file(files[i], ec)) {
            try {
                std::ifstream in(files[i], std::ios::binary);
                if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                read = static_cast<bool>(in);
            } catch (const std::exception&) {
                read = false;
            }
        }
        Image_Report report;
        if (!read) {
            report.ok = false;
            report.text = files[i] + ": cannot read the file\n";
            report.json = "{\"file\":" + Json_String(files[i]) + ",\"ok\":false,\"error\":\"cannot read the file\"}";
            std::cerr << "struttorc dump: cannot read \"" << files[i] << "\"\n";
        } else {
            report = Dump_Image(files[i], bytes);
        }
        all_ok = all_ok && report.ok;
        if (json) out += (i ? "," : "") + report.json;
        else out += (i ? "\n" : "") + report.text;
    }
    if (json) out += "]\n";
    std::cout << out;
    return all_ok ? 0 : 1;
}
