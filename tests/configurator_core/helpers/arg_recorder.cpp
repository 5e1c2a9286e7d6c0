// Stands in for an update tool: records its arguments and environment, then sleeps.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

int main(int argc, char** argv)
{
    const char* out = std::getenv("ARG_RECORDER_OUT");
    if (out) {
        std::ofstream f(out);
        for (int i = 1; i < argc; ++i) f << '[' << argv[i] << "]\n";
        const char* qpa = std::getenv("QT_QPA_PLATFORM");
        f << "QPA=" << (qpa ? qpa : "") << '\n';
    }
    const char* ms = std::getenv("ARG_RECORDER_SLEEP_MS");
    if (ms) std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
    return 0;
}
