// What a trace file may be on Linux: a FIFO that a process reads, not one nobody reads, nor a
// device or a folder.
#include "Stop_Signals.h"
#include "Test_Files.h"
#include "Wire_Trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Wire_Trace, OnlyARegularFileOrAPipeThatIsReadIsTaken)
{
    Temp_Dir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder");
    const struct {
        const char* Name;
        std::string Path;
        const char* Refusal;  // nullptr: taken
    } cases[] = {
        {"a pipe nobody reads", dir / "fifo", "no process reads the pipe"},
        {"a device", "/dev/null", "not a regular file or a pipe"},
        {"a folder", dir / "folder", "not a regular file or a pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Should the open wait for a reader after all, one comes, so that the test fails instead of hanging.
        std::atomic<bool> done{false};
        std::thread rescue([&] {
            for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!done) ::close(::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK));
        });
        try {
            Wire_Trace trace(c.Path);
            ADD_FAILURE() << "taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write the trace file " + c.Path + ": " + c.Refusal);
        }
        done = true;
        rescue.join();
    }

    // A pipe that is read takes the entries; when its reader quits, the trace says so and goes on
    // without it.
    Ignore_Broken_Pipes();
    const int reader = ::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Wire_Trace trace(dir / "fifo");
    trace.Sent("first");
    trace.Flush();
    char buffer[64] = {};
    EXPECT_GT(::read(reader, buffer, sizeof buffer), 0);
    EXPECT_NE(std::string(buffer).find("> first"), std::string::npos) << buffer;
    ::close(reader);
    trace.Sent("second");
    trace.Flush();
    EXPECT_EQ(trace.Error().rfind("Cannot write the trace file " + dir / "fifo" + ": ", 0), 0u) << trace.Error();

    // An existing file is replaced.
    Write_Bytes(dir / "old.txt", "old trace\n");
    {
        Wire_Trace replaced(dir / "old.txt");
        replaced.Remark("new");
    }
    EXPECT_EQ(Read_Bytes(dir / "old.txt"), "# new\n");
}
