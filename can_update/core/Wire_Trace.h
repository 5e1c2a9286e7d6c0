#pragma once
// The wire trace (--trace FILE): every line sent to the adapter and every chunk read from it,
// with milliseconds since the trace began and the direction, one entry per line:
//
//     12.345 > SEND_PACKET=2205500030303030303030303008\r\n
//     47.912 < PR=220559FF 4B4F2E2E20202020 08\r\n
//
// ">" is towards the adapter, "<" from it; bytes outside printable ASCII are written as \r, \n,
// \\ or \xHH, so each entry stays on its line. Lines starting with "#" are remarks.
// Recording only appends to memory; a thread of its own writes the file, so tracing never
// delays what is sent.
//
// In the candump format (--trace-format candump) the file holds the CAN frames that the port
// sends and takes in instead, one line each as Candump_Line writes them; the link's lines and the
// remarks are left out.
#include "Can_Port.h"
#include "Candump_Log.h"
#include "Record_File.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class Wire_Trace : public Port_Trace {
public:
    // Creates (or empties) the file, or opens the pipe, as Record_File does; throws
    // std::runtime_error naming it when that fails.
    explicit Wire_Trace(const std::string& path, Trace_Format format = Trace_Format::Text);
    // Writes what is left and closes the file.
    ~Wire_Trace() override;
    Wire_Trace(const Wire_Trace&) = delete;
    Wire_Trace& operator=(const Wire_Trace&) = delete;

    void Sent(std::string_view bytes) override { Record('>', bytes); }
    void Received(std::string_view bytes) override { Record('<', bytes); }
    void Frame_Sent(const Can_Frame& frame) override { Frame(frame); }
    void Frame_Received(const Can_Frame& frame) override { Frame(frame); }
    // A remark line ("# text"), such as where a run begins.
    void Remark(std::string_view text) { Record('#', text); }
    // A CAN frame sent or received, for the candump format.
    void Frame(const Can_Frame& frame);

    // Writes everything recorded so far and waits until it is in the file.
    void Flush();
    // Why the file could not be written, once something failed; empty while all is well. After
    // a failure (a reader that quit) the entries are dropped: the run goes on without its trace.
    std::string Error();

    const std::string Path;

    // One entry as it stands in the file, without its line end.
    static std::string Entry_Line(double ms, char direction, std::string_view bytes);

private:
    struct Entry {
        std::chrono::steady_clock::time_point When;
        char Direction;
        std::string Bytes;
    };
    void Record(char direction, std::string_view bytes);
    void Write_Loop();
    void Write_Entries(std::vector<Entry>& entries);

    const Trace_Format Format;
    const std::chrono::steady_clock::time_point Start;
    Record_File File;
    std::mutex Lock;
    std::condition_variable Wake, Written;
    std::vector<Entry> Queue;
    bool Ending = false;
    unsigned long long Asked = 0, Done = 0;  // flush requests made and served
    std::string Failure;
    std::thread Writer;
};
