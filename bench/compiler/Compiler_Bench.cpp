// Compile of 500 + 500 request rows (target: under 20 ms) and load + check + save of a
// 500-row table (target: under 100 ms), both against files in a temporary folder.
#include "Request_File.h"
#include "Request_Table.h"
#include "USavebincc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A fresh folder from mkdtemp holding var.xml and var2.xml, with 500 request rows each, and
// ParGen.xml; the destructor removes it.
class Bench_Folder {
public:
    Bench_Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "struttor-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        std::string read_rows, write_rows;
        for (int i = 0; i < 500; ++i) {
            // COB is "0x" followed by the decimal 100 + i, so row 0 reads 0x100 and row 499 reads
            // 0x599; the write rows below use plain decimals 1000 to 1499.
            read_rows += "<row COB=\"0x" + std::to_string(100 + i) + "\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"" +
                         std::to_string(i) + "\" Type=\"2\" Quantity=\"4\" CycTime=\"1000\" Max_Error=\"3\" Mnemonic=\"Value " +
                         std::to_string(i) + "\"/>";
            write_rows += "<row COB=\"" + std::to_string(1000 + i) + "\" CAN_Type=\"1\" ID_Modbus=\"2\" Address_Word=\"" +
                          std::to_string(i) + "\" Type=\"1\" Quantity=\"2\" Mnemonic=\"Set " + std::to_string(i) + "\"/>";
        }
        Write("var.xml", "<COB_Request>" + read_rows + "</COB_Request><!--SW_VERSION = 2.000-->");
        Write("var2.xml", "<COB_Request>" + write_rows + "</COB_Request><!--SW_VERSION = 2.000-->");
        Write("ParGen.xml",
              "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
              "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
              "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita><Time_Out>500</Time_Out>"
              "<Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->");
    }
    ~Bench_Folder()
    {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Binary mode writes the text byte for byte; a failed open is not reported.
    void Write(const char* name, const std::string& text) { std::ofstream(path / name, std::ios::binary) << text; }

    std::filesystem::path path;
};

void Compile_500_Plus_500(benchmark::State& state)
{
    // The folder is built once, outside the loop, so only the compile is timed.
    Bench_Folder folder;
    for (auto _ : state) Compile_Configuration(folder.path);
}
BENCHMARK(Compile_500_Plus_500)->Unit(benchmark::kMillisecond);

void Load_Check_Save_500_Rows(benchmark::State& state)
{
    Bench_Folder folder;
    Request_Table table(Request_Kind::Read);
    for (auto _ : state) {
        Load_Request_File(folder.path / "var.xml", table);
        // A true result from the check counts as a failure and ends the benchmark with an error.
        if (Controllo_dati(table)) state.SkipWithError("the table does not pass its check");
        // Saving over var.xml means each later pass loads what the pass before it saved.
        Save_Request_File(folder.path / "var.xml", table);
    }
}
BENCHMARK(Load_Check_Save_500_Rows)->Unit(benchmark::kMillisecond);

} // namespace
