// What a trace file may be on Windows: a named pipe that a process reads, given up when its
// reader stops reading; not a pipe nobody serves, a device or a folder.
#include "Test_Files.h"
#include "Wire_Trace.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(Wire_Trace, OnlyARegularFileOrAPipeThatIsReadIsTaken)
{
    Temp_Dir dir;
    std::filesystem::create_directory(dir / "folder");
    const std::string pipe = "\\\\.\\pipe\\struttor_trace_" + std::to_string(::GetCurrentProcessId());
    const struct {
        const char* Name;
        std::string Path;
        const char* Refusal;
    } cases[] = {
        {"a device", "NUL", "not a regular file or a pipe"},
        {"a device in a folder", dir / "com1.txt", "not a regular file or a pipe"},
        {"a serial port", "\\\\.\\COM1", "not a regular file or a pipe"},
        {"a folder", dir / "folder", "not a regular file or a pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            Wire_Trace trace(c.Path);
            ADD_FAILURE() << "taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write the trace file " + c.Path + ": " + c.Refusal);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path / "com1.txt"));
    // A pipe that no process serves cannot be opened.
    EXPECT_THROW(Wire_Trace(pipe + "_none"), std::runtime_error);

    // A pipe that is read takes the entries; when its reader stops reading, the trace says so
    // and goes on without it.
    const HANDLE server = ::CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 256,
                                             256, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    Wire_Trace trace(pipe);
    trace.Sent("first");
    trace.Flush();
    char buffer[64] = {};
    DWORD n = 0;
    ASSERT_TRUE(::ReadFile(server, buffer, sizeof buffer - 1, &n, nullptr));
    EXPECT_NE(std::string(buffer).find("> first"), std::string::npos) << buffer;
    for (int i = 0; i < 100 && trace.Error().empty(); ++i) {
        trace.Sent(std::string(200, 'x'));
        trace.Flush();
    }
    EXPECT_EQ(trace.Error().rfind("Cannot write the trace file " + pipe + ": ", 0), 0u) << trace.Error();
    ::CloseHandle(server);
}
