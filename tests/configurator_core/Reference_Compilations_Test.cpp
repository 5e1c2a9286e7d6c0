// The images are a contract: a set of configurations, made up once by a fixed rule from values
// in range and out of it, with files present and missing, compiles to the very bytes the
// compiler of December 2026 gave them before its bit rate without ParGen.xml moved. Each
// configuration's two images are known by a 32-bit hash of their bytes.
#include "Configuration_Fixture.h"

#include "USavebincc.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>

using namespace config_test;

namespace {

// FNV-1a over the bytes: enough to tell a changed byte, and the same on every system.
std::uint32_t Hash(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    std::uint32_t h = 2166136261u;
    for (const auto part : {a, b})
        for (const std::uint8_t byte : part) h = (h ^ byte) * 16777619u;
    return h;
}

// The fixed rule: one stream of numbers, taken with `%`, which every library computes alike.
class Maker {
public:
    std::string Pick(std::initializer_list<const char*> pool)
    {
        return *(pool.begin() + static_cast<std::ptrdiff_t>(random_() % pool.size()));
    }
    bool Chance(unsigned percent) { return random_() % 100 < percent; }
    unsigned Up_To(unsigned n) { return static_cast<unsigned>(random_() % (n + 1)); }

    std::string ParGen()
    {
        std::string xml = "<General_Parameter>";
        auto element = [&](const char* name, const std::string& value) {
            if (Chance(85)) xml += std::string("<") + name + ">" + value + "</" + name + ">";
        };
        element("CAN_Baud", Number());
        element("CAN_EN_HB", Pick({"0", "1", " 1", "0x1", "2", "true"}));
        element("CAN_COB_Time", Number());
        element("CAN_COB_HB", Number());
        element("CAN_COB_Type_HB", Pick({"0", "1", "2", "-1", "x"}));
        element("CAN_NB_HB", Pick({"0", "1", "2", "3", "8", "9", "-1", "x", ""}));
        element("CAN_Data_HB", Pick({"05 7F", "00", "01 a2 FF", "AA   BB", "05 ZZ", "", "0x10", "100",
                                     "1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8 9", "  0A  "}));
        element("Baudrate", Number());
        element("Parita", Number());
        element("Time_Out", Number());
        element("Delay_Cyclic", Number());
        return xml + "</General_Parameter><!--SW_VERSION = 2.000-->";
    }

    std::string Rows(bool write)
    {
        std::string xml = "<COB_Request>";
        for (unsigned r = Up_To(6); r > 0; --r) {
            xml += "<row COB=\"" + Pick({"0x181", "0x18FF0001", "385", "0x7FF", "0x800", "0x1FFFFFFF", "0x20000000",
                                         "0xFFFFFFFF", "-1", "0"}) +
                   "\" CAN_Type=\"" + Pick({"0", "1", "2", "-1"}) + "\" ID_Modbus=\"" + Integer() +
                   "\" Address_Word=\"" + Integer() + "\" Type=\"" + Pick({"0", "1", "2", "3", "7", "-1"}) +
                   "\" Quantity=\"" + Integer() + "\"";
            if (!write) {
                xml += " CycTime=\"" + Integer() + "\"";
                if (Chance(80)) xml += " Max_Error=\"" + Number() + "\"";
            }
            xml += " Mnemonic=\"m\"/>";
        }
        return xml + "</COB_Request><!--SW_VERSION = 2.000-->";
    }

private:
    // Any text a parameter may hold, numbers or not.
    std::string Number()
    {
        return Pick({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "99", "-1", "0x1", "$5", " 3", "+2",
                     "abc", "", "7 ", "2047", "0x800", "4294967295", "4294967296", "70000", "65535", "65536", "999",
                     "1000000", "1000001", "36000000"});
    }
    // An integer that a 32-bit attribute holds, in range or not.
    std::string Integer()
    {
        return Pick({"0", "1", "3", "4", "5", "9", "12", "99", "-1", "0x1", "$5", " 3", "+2", "2047", "0x800",
                     "-2147483648", "2147483647", "0xFFFFFFFF", "70000", "65535", "65536", "999", "247", "248",
                     "1000000", "1000001"});
    }

    std::mt19937 random_{20958};
};

constexpr int Configurations = 120;

// What the compiler gave each configuration: the hash of its images, or 0 for an error.
constexpr std::uint32_t Expected[Configurations] = {
#include "Reference_Compilations.inc"
};

TEST(Reference_Compilations, EachConfigurationCompilesToTheBytesItAlwaysDid)
{
    Maker make;
    Temp_Folder all;
    int compiled = 0;
    for (int i = 0; i < Configurations; ++i) {
        const std::filesystem::path dir = all / ("c" + std::to_string(i));
        std::filesystem::create_directories(dir / "bin");
        std::string made;
        if (make.Chance(80)) Write_Text(dir / "ParGen.xml", made = make.ParGen());
        if (make.Chance(80)) Write_Text(dir / "var.xml", make.Rows(false));
        if (make.Chance(70)) Write_Text(dir / "var2.xml", make.Rows(true));
        const auto compiler = std::make_unique<Bin_Compiler>();
        std::uint32_t hash = 0;
        try {
            compiler->Create_Bin(Configuration_Files(dir));
            hash = Hash(compiler->PG_Image(), compiler->Polls_Image());
            ++compiled;
        } catch (const std::exception&) {
        }
        char text[16];
        std::snprintf(text, sizeof text, "0x%08" PRIX32, hash);
        EXPECT_EQ(hash, Expected[i]) << "configuration " << i << " now gives " << text;
    }
    EXPECT_GT(compiled, Configurations / 2);
}

} // namespace
