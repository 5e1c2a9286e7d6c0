// Runs every parser entry under the sanitizers on its seed corpus and on a fixed-seed
// mutation loop. A sanitizer report aborts the process after the failing input is
// printed; a broken promise or an unexpected exception fails the test with the input.
#include "Fuzz_Entries.h"
#include "Mutator.h"

#include <gtest/gtest.h>
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

constexpr std::string_view Number_Tokens[] = {"0x", "0X", "$", "x", "-", "+", " ", "2147483647", "2147483648",
                                              "-2147483648", "80000000", "FFFFFFFF", "7FFFFFFFFFFFFFFF",
                                              "9223372036854775808", "0000000000000000"};
constexpr std::string_view Command_Tokens[] = {"\"", " ", "\t", "\"\"", "\" \"", "\\", "FW", "FR", "PW", "PR",
                                               std::string_view("\0", 1), "0x1F", "/dev/ttyUSB0"};
constexpr std::string_view Option_Tokens[] = {std::string_view("\0", 1), "--port", "--bitrate", "--firmware",
                                              "--project", "--output", "--no-readback", "--batch", "--verify",
                                              "--read", "--list-ports", "--json", "-q", "-v", "--", "=", "250k",
                                              "62.5k", "1M", "auto", "5000", ".", "k", "FW", "NO"};
constexpr std::string_view Language_Tokens[] = {"STR", "=", " = ", "/#/", "\xC2\xB6", "\r\n", "\n", "\r",
                                                "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", std::string_view("\0", 1),
                                                "899", "900", "-1", "\xD8\x3D", "\xDC\x00", "\xED\xA0\x80"};
constexpr std::string_view Xml_Tokens[] = {"<", ">", "</", "/>", "=\"", "\"", "&amp;", "&#13;", "&#10;", "&#9;",
                                           "&#0;", "&#xD800;", "<![CDATA[", "]]>", "<!--", "-->", "<?xml?>",
                                           "<!DOCTYPE a>", "<row ", "COB=\"", "0x", "-1", "99999999999",
                                           "lastproj", "projectname", "CAN_Data_HB", " ", "\r\n"};
constexpr std::string_view Image_Tokens[] = {std::string_view("\0\0\0\0", 4), "\xFF\xFF\xFF\xFF",
                                             "\x80\x00\x00\x00", "\"", "\\", "\x01"};
constexpr std::string_view Csv_Tokens[] = {",", ";", "\t", "\"", "\"\"", "\r\n", "\n", "\r", "\xEF\xBB\xBF", "0x",
                                           "COB", "CAN_Type", "Type", "Max_Error", "Mnemonic", "CAN 2.0B (29 bits)",
                                           "Coil Status", "Holding Register", "1", "-1", " "};
constexpr std::string_view Adapter_Tokens[] = {"PR=", "220559FF", "220559FE", " ", "08", "\r\n", "\r", "\n",
                                               "4F2E4B2E", "3030303030303030", "ZZ", "PR=220559FF "};

const Fuzz_Entry Entries[] = {
    {"Text_To_Int", Fuzz_Text_To_Int, Number_Tokens, 20000},
    {"Command_Line", Fuzz_Command_Line, Command_Tokens, 20000},
    {"Update_Args", Fuzz_Update_Args, Command_Tokens, 20000},
    {"Tool_Command", Fuzz_Tool_Command, Option_Tokens, 20000},
    {"HB_Data", Fuzz_HB_Data, Number_Tokens, 10000},
    {"Language_File", Fuzz_Language_File, Language_Tokens, 1500},
    {"Settings_File", Fuzz_Settings_File, Xml_Tokens, 3000},
    {"ParGen_File", Fuzz_ParGen_File, Xml_Tokens, 1500},
    {"Var_File", Fuzz_Var_File, Xml_Tokens, 1000},
    {"Var2_File", Fuzz_Var2_File, Xml_Tokens, 1000},
    {"Image_Dump", Fuzz_Image_Dump, Image_Tokens, 1500},
    {"Adapter_Reports", Fuzz_Adapter_Reports, Adapter_Tokens, 3000},
    {"Request_Csv", Fuzz_Request_Csv, Csv_Tokens, 1500},
    {"Decompile", Fuzz_Decompile, Image_Tokens, 1500},
};

// The input being run, for the report a sanitizer prints before it ends the process.
const Fuzz_Entry* current_entry = nullptr;
const std::string* current_input = nullptr;

std::string Escaped(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

void Print_Failing_Input()
{
    if (current_entry && current_input)
        std::fprintf(stderr, "\nFuzz entry %s failed on input (%zu bytes): \"%s\"\n", current_entry->name,
                     current_input->size(), Escaped(*current_input).c_str());
}

std::vector<std::string> Corpus_Of(const Fuzz_Entry& entry)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& f : fs::directory_iterator(fs::path(FUZZ_CORPUS_DIR) / entry.name))
        if (f.is_regular_file()) files.push_back(f.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

// Runs one input; false (with the test failed) when the entry broke a promise or threw.
bool Run_One(const Fuzz_Entry& entry, const std::string& input)
{
    current_entry = &entry;
    current_input = &input;
    // A heap block of exactly the input's size, as a fuzzer hands it over: a read past the
    // end hits the sanitizer's red zone instead of a string's spare capacity.
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[input.size()]);
    std::copy(input.begin(), input.end(), bytes.get());
    try {
        entry.run(bytes.get(), input.size());
        return true;
    } catch (const Fuzz_Failure& e) {
        ADD_FAILURE() << entry.name << ": " << e.what() << "\ninput (" << input.size() << " bytes): \""
                      << Escaped(input) << "\"";
    } catch (const std::exception& e) {
        ADD_FAILURE() << entry.name << ": unexpected exception: " << e.what() << "\ninput (" << input.size()
                      << " bytes): \"" << Escaped(input) << "\"";
    }
    return false;
}

class Fuzz_Test : public ::testing::TestWithParam<Fuzz_Entry> {
protected:
    void SetUp() override { __sanitizer_set_death_callback(Print_Failing_Input); }
    void TearDown() override
    {
        current_entry = nullptr;
        current_input = nullptr;
    }
};

TEST_P(Fuzz_Test, Corpus)
{
    const std::vector<std::string> seeds = Corpus_Of(GetParam());
    ASSERT_GE(seeds.size(), 2u) << "a good seed and a bad variant belong in tests/fuzz/corpus/" << GetParam().name;
    for (const std::string& seed : seeds)
        if (!Run_One(GetParam(), seed)) return;
}

// STRUTTOR_FUZZ_SCALE=N runs N times as many mutations (the same sequence, continued),
// for a longer search by hand; the suite itself keeps to its fixed count.
int Scale()
{
    const char* text = std::getenv("STRUTTOR_FUZZ_SCALE");
    const int scale = text ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
}

TEST_P(Fuzz_Test, Mutations)
{
    const Fuzz_Entry& entry = GetParam();
    Mutator mutator(Seed_Of(entry.name), Corpus_Of(entry), entry.tokens);
    const long long iterations = static_cast<long long>(entry.iterations) * Scale();
    for (long long i = 0; i < iterations; ++i)
        if (!Run_One(entry, mutator.Next())) return;
}

INSTANTIATE_TEST_SUITE_P(Parsers, Fuzz_Test, ::testing::ValuesIn(Entries),
                         [](const ::testing::TestParamInfo<Fuzz_Entry>& info) { return std::string(info.param.name); });

} // namespace

// Test names and messages show the entry by its name.
void PrintTo(const Fuzz_Entry& entry, std::ostream* out) { *out << entry.name; }

std::span<const Fuzz_Entry> Fuzz_Entries() { return Entries; }
