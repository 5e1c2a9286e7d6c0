#pragma once
// Runs without a window: --batch (the automatic run), --verify and --read, with their status
// lines printed, or JSON events with --json, one device after another with --repeat, each
// run logged, the wire traced with --trace.
#include "Can_Port.h"
#include "Candump_Log.h"
#include "Pacer.h"
#include "Update_Log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

enum class Batch_Mode { Update, Verify, Read };
// How much the human text says: only the result and the errors (-q); every status change and
// the progress; that and the bit rates the search tries and the blocks tried again (-v).
enum class Batch_Output { Quiet, Normal, Verbose };

struct Batch_Settings {
    Batch_Mode Mode = Batch_Mode::Update;
    std::vector<std::string> Args;  // the positional arguments
    bool Json = false;    // events as JSON lines on the output, the human text on the error stream
    bool Repeat = false;  // one device after another, each started with Enter
    Batch_Output Output = Batch_Output::Normal;
    // The human text goes to a terminal: a transfer's progress is one line redrawn in place
    // instead of a line per ten percent.
    bool Terminal = false;
    Log_Target Log;
    std::string Trace_File;  // empty: no trace
    Trace_Format Trace_As = Trace_Format::Text;
    // Write every image, also one the device already holds (--force-write).
    bool Force_Write = false;
    // Asked before each run: the rate at which the adapter on the port last found a device (from
    // the log), which a scan tries first; nothing when unknown.
    std::function<std::optional<std::uint32_t>(const std::string& port)> Last_Found;
    // Asked while a run waits: the name of a request to stop ("SIGINT"), empty while none came.
    // The run then stops after the block in hand; with --repeat no further device is started.
    std::function<std::string()> Stop_Signal;
};

struct Batch_Streams {
    std::istream& In;  // Enter (or q) between the devices of --repeat
    std::ostream& Out;
    std::ostream& Err;
};

// Makes the CAN port of a run: the text adapter on a serial port, or another kind of interface.
using Port_Maker = std::function<std::unique_ptr<Can_Port>(Pacer&)>;
// The USB-to-CAN adapter on a serial port.
std::unique_ptr<Can_Port> Serial_Adapter_Port(Pacer& pacer);

// The exit code (see Exit_Code.h): with --repeat, that of the last run that failed (0 if none).
// Output that cannot be written (a closed pipe) never ends a run: it is a warning, in the log.
// Tests hand in their own port and pacer; the program uses the serial port and the clock.
int Run_Batch(const Batch_Settings& settings, Batch_Streams io, const Port_Maker& ports, Pacer& pacer);
int Run_Batch(const Batch_Settings& settings, Batch_Streams io);

// The JSON object of a usage error, for callers that refuse a command line before a run.
std::string Usage_Error_Json(const std::string& error);
