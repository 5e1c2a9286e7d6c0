#pragma once
// One entry per parser, in the shape a coverage-guided fuzzer calls: bytes in, 0 out.
// Each entry runs a real parser on the bytes and checks what the parser promises; a broken
// promise throws Fuzz_Failure (an uncaught exception, so a fuzzer keeps the input).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

int Fuzz_Text_To_Int(const std::uint8_t* data, std::size_t size);
int Fuzz_Command_Line(const std::uint8_t* data, std::size_t size);
int Fuzz_Update_Args(const std::uint8_t* data, std::size_t size);
int Fuzz_Tool_Command(const std::uint8_t* data, std::size_t size);
int Fuzz_HB_Data(const std::uint8_t* data, std::size_t size);
int Fuzz_Language_File(const std::uint8_t* data, std::size_t size);
int Fuzz_Settings_File(const std::uint8_t* data, std::size_t size);
int Fuzz_ParGen_File(const std::uint8_t* data, std::size_t size);
int Fuzz_Var_File(const std::uint8_t* data, std::size_t size);
int Fuzz_Var2_File(const std::uint8_t* data, std::size_t size);
int Fuzz_Image_Dump(const std::uint8_t* data, std::size_t size);
int Fuzz_Adapter_Reports(const std::uint8_t* data, std::size_t size);
int Fuzz_Request_Csv(const std::uint8_t* data, std::size_t size);
int Fuzz_Decompile(const std::uint8_t* data, std::size_t size);

using Fuzz_Function = int (*)(const std::uint8_t*, std::size_t);

struct Fuzz_Entry {
    const char* name;                         // also the corpus folder
    Fuzz_Function run;
    std::span<const std::string_view> tokens; // pieces the mutator likes to insert
    int iterations;                           // mutations per run of the suite
};

std::span<const Fuzz_Entry> Fuzz_Entries();

class Fuzz_Failure : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

inline void Fuzz_Check(bool holds, const std::string& what)
{
    if (!holds) throw Fuzz_Failure(what);
}

inline std::string_view As_Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process for the parsers that read files; removed at exit.
const std::filesystem::path& Fuzz_Scratch_Dir();
// Writes the bytes to `name` in the scratch folder and gives its path.
std::filesystem::path Fuzz_Scratch_File(const std::string& name, std::string_view bytes);
