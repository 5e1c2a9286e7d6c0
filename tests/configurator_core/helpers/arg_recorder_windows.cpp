// Stands in for an update tool on Windows: records the command line as the system handed it
// over (whole, and the part after the program's name, byte for byte), the arguments the tool
// reads from it and its environment, then sleeps.
#include "Command_Line.h"
#include "Wide_Text.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <windows.h>

int main()
{
    const char* out = std::getenv("ARG_RECORDER_OUT");
    if (out) {
        const std::string line = Utf8_Text(::GetCommandLineW());
        const std::string_view rest = After_Program_Name(line);
        std::ofstream f(out, std::ios::binary);
        for (const std::string& arg : Split_Command_Line(rest)) f << '[' << arg << "]\n";
        const char* qpa = std::getenv("QT_QPA_PLATFORM");
        f << "QPA=" << (qpa ? qpa : "") << '\n';
        f << "LINE=" << rest << '\n';
        f << "WHOLE=" << line << '\n';
    }
    const char* ms = std::getenv("ARG_RECORDER_SLEEP_MS");
    if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    return 0;
}
