/*
 * Checks two history helpers. Last_Update_Of picks, from logged records, the latest one that is an
 * update and writes the image bank_PG.bin into a given configuration folder. Last_Update_Text
 * renders one record as a short line of start time, bit rate and step results. The records are
 * built in memory by a local helper, so no log file is read.
 */
#include "Update_History.h"

#include "Temp_Dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Builds a record with a firmware entry and a bank_PG.bin entry at pg_path; start only labels the
// record, so the test can tell which one was picked.
Logged_Update Logged(const std::string& operation, const std::string& pg_path, const std::string& start)
{
    Logged_Update u;
    u.Operation = operation;
    u.Start = start;
    u.Files = {{"firmware", "/srv/fw.sim"}, {"bank_PG.bin", pg_path}};
    return u;
}

} // namespace

TEST(Update_History, The_Last_Update_That_Sent_This_Configurations_Images)
{
    Temp_Dir dir;
    const fs::path conf = dir.path / "PROJECTS" / "Plant A";
    fs::create_directories(conf / "bin");
    const std::string pg = (conf / "bin" / "bank_PG.bin").string();
    // The order matters. "second" is the last record that is an update, names bank_PG.bin and lies
    // in Plant A once the dots in its path are resolved. Each of the three records after it fails
    // one of these conditions, so returning any of them would show a wrong filter.
    const std::vector<Logged_Update> lines = {
        Logged("update", pg, "first"),
        // The same file written another way still counts.
        Logged("update", (dir.path / "PROJECTS" / "." / "Plant A" / "bin" / ".." / "bin" / "bank_PG.bin").string(), "second"),
        Logged("verify", pg, "a verify writes nothing"),
        Logged("update", (dir.path / "PROJECTS" / "Plant B" / "bin" / "bank_PG.bin").string(), "another configuration"),
        Logged("update", pg + ".old", "another file"),
    };
    const auto last = Last_Update_Of(lines, conf.string());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Start, "second");
    // A configuration no record touches and an empty list both give an empty result, not the
    // nearest match.
    EXPECT_FALSE(Last_Update_Of(lines, (dir.path / "PROJECTS" / "Plant C").string()));
    EXPECT_FALSE(Last_Update_Of({}, conf.string()));
}

TEST(Update_History, Text_Of_An_Update)
{
    Logged_Update u;
    u.Start = "2026-05-17T14:03:09.042+02:00";
    u.Bit_Rate = 250000;
    u.Steps = {{"init", "OK"}, {"firmware", "Not Used"}, {"project", "Error After Read"}};
    // The start keeps only date, hours and minutes, with the T turned into a blank; step names are
    // upper-cased and results stay as logged.
    EXPECT_EQ(Last_Update_Text(u), "2026-05-17 14:03, 250000 bit/s: INIT OK, FIRMWARE Not Used, PROJECT Error After Read");
    // A zero bit rate drops the whole ", N bit/s" piece, not just the number.
    u.Bit_Rate = 0;
    u.Steps = {{"init", "Device Not Found"}};
    EXPECT_EQ(Last_Update_Text(u), "2026-05-17 14:03: INIT Device Not Found");
}
