// The progress line of a terminal, driven with a clock of the test's own.
#include "Progress_Painter.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Progress_Painter, One_Line_Redrawn_With_Bytes_Rate_And_Time_Left)
{
    std::ostringstream out;
    Progress_Painter p(out);
    p.Begin("FIRMWARE write", 6400, 0, 1000);
    EXPECT_EQ(out.str(), "\rFIRMWARE write 0% 0/6400 bytes");
    out.str("");
    // Within the first second the rate would be the start's delay: none is shown.
    p.Update(640, 1500);
    EXPECT_EQ(out.str(), "\rFIRMWARE write 10% 640/6400 bytes");
    out.str("");
    p.Update(1280, 3000);
    EXPECT_EQ(out.str(), "\rFIRMWARE write 20% 1280/6400 bytes 640 B/s 0:08 left");
    out.str("");
    // Between two blocks nothing moves, and nothing is redrawn.
    p.Update(1280, 3400);
    EXPECT_EQ(out.str(), "");
    // Another line goes above it; the progress line is drawn again below.
    const std::string shown = "FIRMWARE write 20% 1280/6400 bytes 640 B/s 0:08 left";
    p.Above("RETRY : block at 0x008500");
    EXPECT_EQ(out.str(), "\r" + std::string(shown.size(), ' ') + "\rRETRY : block at 0x008500\n\r" + shown);
    out.str("");
    // The end keeps the line, with the time the transfer took; a shorter text covers the longer.
    p.Update(6400, 11000);
    p.End();
    EXPECT_EQ(out.str(), "\rFIRMWARE write 100% 6400/6400 bytes 640 B/s 0:00 left"
                         "\rFIRMWARE write 100% 6400/6400 bytes 640 B/s in 0:10  \n");
    EXPECT_FALSE(p.Painting());
    out.str("");
    p.End();
    p.Above("NOTE : done");
    EXPECT_EQ(out.str(), "NOTE : done\n");
}

TEST(Progress_Painter, Large_Rates_And_Long_Transfers)
{
    std::ostringstream out;
    Progress_Painter p(out);
    // A transfer that began elsewhere counts its rate from what it had done when painting began.
    p.Begin("PROJECT read bank_PG.bin", 10'000'000, 1'000'000, 0);
    p.Update(3'000'000, 1'000'000);
    EXPECT_EQ(out.str().substr(out.str().rfind('\r')), "\rPROJECT read bank_PG.bin 30% 3000000/10000000 bytes 2.0 kB/s 58:20 left");
    p.Update(3'000'000 + 2'000, 1'001'000);
    EXPECT_EQ(out.str().substr(out.str().rfind('\r')), "\rPROJECT read bank_PG.bin 30% 3002000/10000000 bytes 2.0 kB/s 58:19 left");
    // A new transfer ends the one before, which stays on its line.
    out.str("");
    p.Begin("PROJECT read bank_Polls.bin", 0, 0, 2'000'000);
    const std::string ended = "\rPROJECT read bank_PG.bin 30% 3002000/10000000 bytes 2.0 kB/s in 16:41";
    EXPECT_EQ(out.str().rfind(ended, 0), 0u) << out.str();
    EXPECT_NE(out.str().find("\n\rPROJECT read bank_Polls.bin 0% 0/0 bytes"), std::string::npos) << out.str();
}
