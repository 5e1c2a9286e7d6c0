// Load, check and save of a 500-row read-request table through its window, as OK does it
// (target: under 100 ms).
#include "UCOB_Request_824.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

void Load_Check_Save_500_Rows_Through_The_Window(benchmark::State& state)
{
    // mkdtemp replaces the XXXXXX in place; the folder is removed only after the loop.
    std::string pattern = (std::filesystem::temp_directory_path() / "struttor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const std::filesystem::path dir = pattern;
    std::string rows;
    // The same rows as the read table of the compiler benchmark, but with COB as plain decimals
    // 100 to 599.
    for (int i = 0; i < 500; ++i)
        rows += "<row COB=\"" + std::to_string(100 + i) + "\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"" +
                std::to_string(i) + "\" Type=\"2\" Quantity=\"4\" CycTime=\"1000\" Max_Error=\"3\" Mnemonic=\"Value " +
                std::to_string(i) + "\"/>";
    std::ofstream(dir / "var.xml") << "<COB_Request>" << rows << "</COB_Request><!--SW_VERSION = 2.000-->";

    App_Context app;
    app.catalogue.Load_Builtin();
    app.state.Var_File = (dir / "var.xml").string();
    // The window is built once; each pass loads Var_File and presses OK, which checks and saves.
    TFCOB_Request_824 window(app, nullptr);
    for (auto _ : state) {
        window.Load();
        window.Btn_OKClick();
        if (window.result() != QDialog::Accepted) state.SkipWithError("OK did not accept the table");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(Load_Check_Save_500_Rows_Through_The_Window)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is created, so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Initialize reads the benchmark's own flags after QApplication has taken its own from argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
