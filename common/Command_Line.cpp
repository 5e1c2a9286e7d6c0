/*
 * Splits command lines, quotes single arguments and skips the program name under one rule, so that
 * Split_Command_Line turns Quote_Argument's output back into the argument it was given.
 */
#include "Command_Line.h"

namespace {
bool Is_Blank(char c) { return c == ' ' || c == '\t'; }
}

std::vector<std::string> Split_Command_Line(std::string_view line)
{
    std::vector<std::string> args;
    std::size_t i = 0;
    while (true) {
        while (i < line.size() && Is_Blank(line[i])) ++i;
        if (i >= line.size()) break;
        std::string arg;
        bool quoted = false;
        for (; i < line.size() && (quoted || !Is_Blank(line[i])); ++i) {
            if (line[i] != '"') {
                arg += line[i];
            } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                // A doubled quote becomes text only inside a quoted stretch: "x"" y" gives x" y.
                // Outside one, as in a""b, the two quotes just open and close a stretch and give
                // ab.
                arg += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        }
        if (arg.empty()) break;
        args.push_back(std::move(arg));
    }
    return args;
}

std::string Quote_Argument(std::string_view arg)
{
    std::string out = "\"";
    for (char c : arg) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string_view After_Program_Name(std::string_view line)
{
    std::size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        const std::size_t close = line.find('"', 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !Is_Blank(line[i])) ++i;
    // The rest keeps its leading blanks and points into `line`, so it must not outlive it.
    return line.substr(i);
}
