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
            if (line[i] == '"')
                quoted = !quoted;
            else
                arg += line[i];
        }
        if (arg.empty()) break;
        args.push_back(std::move(arg));
    }
    return args;
}
