// Random and mangled adapter output through the report parsers, and random tool output
// through the simulator's line parser: no crash, no write past the block, no verdict
// without the reports that justify it. Most useful in a sanitizer build.
#include "Adapter_Protocol.h"
#include "Boot_Messages.h"
#include "Sim_Model.h"

#include <gtest/gtest.h>

#include <random>

namespace {
std::string Mangle(std::mt19937& rng)
{
    static const std::string pieces[] = {"PR=", "PR= ", "220559FF", "220559FE", " ", "\r\n", "\r", "4F2E4B2E",
                                         "30303030", "3030", "ZZ", "O.K.", "\x00", "\xFF", "08", "1234567"};
    std::string s;
    int n = static_cast<int>(rng() % 24);
    for (int i = 0; i < n; ++i) {
        if (rng() % 4 == 0)
            s += static_cast<char>(rng() % 256);
        else
            s += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    }
    return s;
}
}

TEST(Fuzz, ReportParsersTakeAnyAdapterOutput)
{
    std::mt19937 rng(20958);
    for (int i = 0; i < 20000; ++i) {
        std::string text = Mangle(rng);
        std::uint8_t block[64 + 16];
        std::fill(std::begin(block), std::end(block), 0xAB);
        int length = (rng() % 2) ? 16 : 64;
        const std::vector<Received_Frame> frames = Read_Reports(text);
        Verdict read = Read_Verdict(frames, length, block);
        for (int g = length; g < 64 + 16; ++g) ASSERT_EQ(block[g], 0xAB) << "wrote past the block";
        if (read == Verdict::Yes) {
            ASSERT_GE(static_cast<int>(frames.size()) * 4, length) << text;
        }
        if (Ack_Verdict(frames) == Verdict::Yes) {
            ASSERT_NE(text.find("PR="), std::string::npos);
        }
        if (Identify_Verdict(frames) == Verdict::Yes) {
            ASSERT_NE(text.find("220559FF"), std::string::npos);
        }
        (void)Whole_Lines(text);
    }
}

TEST(Fuzz, SimulatorTakesAnyToolOutput)
{
    std::mt19937 rng(7);
    Sim_Model sim;
    int outputs = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string line = (rng() % 3 == 0) ? "SEND_PACKET=" + Mangle(rng) : Mangle(rng);
        for (const Sim_Output& o : sim.Feed(line + "\r\n")) outputs += !o.Text.empty();
    }
    EXPECT_GT(outputs, 0);  // every complete line gets an answer from the adapter
    EXPECT_FALSE(sim.In_Boot_Loader && sim.Boot_Requests == 0);
}
