#include "Update_Args.h"

#include "Command_Line.h"
#include "Path_Text.h"
#include "Tool_Integer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
bool Is_Word(const std::string& arg, const char* word)
{
    std::string up = arg;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
    return up == word;
}
}

UpdateArgs Parse_Update_Args(const std::vector<std::string>& all)
{
    std::vector<std::string> args;
    for (const std::string& a : all) {
        if (a.empty() || args.size() == 8) break;
        args.push_back(a);
    }
    UpdateArgs r;
    r.Given = !args.empty();
    args.resize(8);
    r.PortArg = args[0];
    r.CanIndexArg = Tool_Integer(args[1]).value_or(-1);
    r.DoFirmwareWrite = Is_Word(args[2], "FW");
    r.DoFirmwareRead = r.DoFirmwareWrite && Is_Word(args[3], "FR");
    r.DoProjectWrite = Is_Word(args[4], "PW");
    r.DoProjectRead = r.DoProjectWrite && Is_Word(args[5], "PR");
    r.FirmwareFileArg = args[6];
    r.ProjectDirArg = args[7];
    return r;
}

std::string Project_Folder(const std::string& dir)
{
    // Either separator ends a folder on Windows; the one added is the system's own.
    const char sep = std::filesystem::path::preferred_separator;
    std::error_code ec;
    if (!dir.empty() && dir.back() != '/' && dir.back() != sep && std::filesystem::is_directory(Path_Of(dir), ec))
        return dir + sep;
    return dir;
}

std::vector<std::string> Program_Arguments(int argc, char** argv, int first)
{
    std::vector<std::string> args;
    for (int i = first; i < argc; ++i) args.emplace_back(argv[i]);
    if (args.size() == 1 && args[0].find_first_of(" \t\"") != std::string::npos)
        return Split_Command_Line(args[0]);
    return args;
}
