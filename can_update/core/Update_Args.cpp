/*
 * Turns the program's command-line words into an UpdateArgs and checks them. Parse_Update_Args is
 * lenient: it keeps at most eight leading non-empty words, pads the rest with empty ones and reads
 * any unknown switch word as not requested. Parse_Batch_Args is strict: it first checks the count,
 * the port, the CAN index and each of the four switch words, and only then hands the switches to
 * Parse_Update_Args. Project_Folder and Program_Arguments prepare a folder path and the raw argv
 * words before either parser sees them.
 */
#include "Update_Args.h"

#include "Byte_Layout.h"
#include "Command_Line.h"
#include "Path_Text.h"
#include "Tool_Integer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
// The match ignores case because the argument is upper-cased before comparing, so "fw" and "Fw"
// both match "FW"; `word` itself must be given in capitals. The cast to unsigned char keeps
// std::toupper defined for bytes above 127.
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
        // The first empty argument ends the list, and so does an eighth word. For "COM3", "",
        // "FW", Given is true but only the port is taken.
        if (a.empty() || args.size() == 8) break;
        args.push_back(a);
    }
    UpdateArgs r;
    r.Given = !args.empty();
    // Padding to eight lets every field below index its word without a size check; a missing word
    // reads as empty, which matches no switch.
    args.resize(8);
    r.PortArg = args[0];
    // A CAN index that is not an integer becomes -1.
    r.CanIndexArg = Tool_Integer(args[1]).value_or(-1);
    r.DoFirmwareWrite = Is_Word(args[2], "FW");
    // FR counts only together with FW, and PR only with PW: "NO FR" requests no read.
    r.DoFirmwareRead = r.DoFirmwareWrite && Is_Word(args[3], "FR");
    r.DoProjectWrite = Is_Word(args[4], "PW");
    r.DoProjectRead = r.DoProjectWrite && Is_Word(args[5], "PR");
    r.FirmwareFileArg = args[6];
    r.ProjectDirArg = args[7];
    return r;
}

std::optional<UpdateArgs> Parse_Batch_Args(const std::vector<std::string>& args, std::string& error)
{
    if (args.size() != 8) {
        error = "--batch takes 8 arguments (PORT CAN_INDEX FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FOLDER/), " +
                std::to_string(args.size()) + " given";
        return std::nullopt;
    }
    if (args[0].empty()) {
        error = "--batch needs a port (PORT), not an empty argument";
        return std::nullopt;
    }
    const std::optional<int> index = Parse_Can_Index(args[1], error);
    if (!index) return std::nullopt;
    const char* const words[] = {"FW", "FR", "PW", "PR"};
    for (int i = 0; i < 4; ++i) {
        const std::string& arg = args[2 + i];
        // Each switch position accepts only its own word or NO, in any case, so "FR" in the FW
        // position is refused as argument 3.
        if (Is_Word(arg, words[i]) || Is_Word(arg, "NO")) continue;
        error = "argument " + std::to_string(3 + i) + " is \"" + arg + "\": it must be " + words[i] + " or NO";
        return std::nullopt;
    }
    // The "-" placeholders keep the file words from cutting the list short; the real file
    // arguments are set just below, so an empty one still reaches the checks further down.
    UpdateArgs r = Parse_Update_Args({args[0], args[1], args[2], args[3], args[4], args[5], "-", "-"});
    r.CanIndexArg = *index;
    r.FirmwareFileArg = args[6];
    r.ProjectDirArg = args[7];
    if (!r.Requests_Something()) {
        error = "Nothing to do: the arguments request neither FW nor PW.";
        return std::nullopt;
    }
    if (r.DoFirmwareWrite && r.FirmwareFileArg.empty()) {
        error = "FW needs a firmware file (FIRMWARE_FILE), not an empty argument";
        return std::nullopt;
    }
    if (r.DoProjectWrite && r.ProjectDirArg.empty()) {
        error = "PW needs the folder of the project images (PROJECT_FOLDER/), not an empty argument";
        return std::nullopt;
    }
    return r;
}

std::optional<int> Parse_Can_Index(const std::string& text, std::string& error)
{
    const std::optional<std::int32_t> index = Tool_Integer(text);
    // Index 0 asks for a bit-rate search; any other value is valid only when BitRateName knows it.
    if (index && (*index == 0 || !BitRateName(*index).empty())) return *index;
    error = "CAN_INDEX is \"" + text + "\": it must be 0 (search the bit rate) or 1..11 (5000 .. 1000000 bit/s)";
    return std::nullopt;
}

std::string Project_Folder(const std::string& dir)
{
    // Either separator ends a folder on Windows; the one added is the system's own.
    const char sep = std::filesystem::path::preferred_separator;
    std::error_code ec;
    // The separator is added only when the path names an existing directory and does not already
    // end in one. On POSIX, for example, an existing "proj" gives "proj/", while a path that does
    // not exist comes back unchanged.
    if (!dir.empty() && dir.back() != '/' && dir.back() != sep && std::filesystem::is_directory(Path_Of(dir), ec))
        return dir + sep;
    return dir;
}

std::vector<std::string> Program_Arguments(int argc, char** argv, int first)
{
    std::vector<std::string> args;
    for (int i = first; i < argc; ++i) args.emplace_back(argv[i]);
    // A single argument that holds a space, tab or quote is taken as a whole command line and
    // split into words.
    if (args.size() == 1 && args[0].find_first_of(" \t\"") != std::string::npos)
        return Split_Command_Line(args[0]);
    return args;
}
