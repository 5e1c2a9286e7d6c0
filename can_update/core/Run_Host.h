#pragma once
// What a sequence of requests needs from whoever shows it: a window or batch mode. The host
// paints progress, pauses, and waits for the worker without freezing whoever shows the run.
#include "Run_Result.h"
#include "Run_Status.h"
#include "UUSB_CAN.h"

#include <string>

// The window's progress timer: often enough for a bar that moves every few blocks.
inline constexpr int Progress_Timer_Ms = 500;

class Run_Host {
public:
    virtual ~Run_Host() = default;
    virtual void Progress(int percent) = 0;
    virtual void Pause(int ms) = 0;
    // Waits until the worker is idle, painting progress meanwhile.
    virtual void Wait_Request(TUSB_CAN& worker);
    // A stop that the host was asked for (a signal) and has not handed to the worker yet is
    // handed over now: asked before a request starts, so that none starts after the stop.
    virtual void Pass_On_Stop() {}
    virtual int Progress_Period_Ms() const { return Progress_Timer_Ms; }
};

// Waits for the request handed to the worker and gives how it ended.
Request_Result Finish_Request(Run_Host& host, TUSB_CAN& worker);

// A run of lines (update, verify, read) as the automatic panel or batch mode shows it.
class Auto_Run_Host : public virtual Run_Host {
public:
    virtual void Show_Status(Init_Status init, Step_Status firmware, Step_Status project) = 0;
    // Why a line went to "Error" or "Error After Read", for hosts that can say more.
    virtual void Step_Failed(Auto_Line, const std::string& /*reason*/) {}
    // What the run as a whole left behind: nothing sent, or a device kept in its boot loader.
    virtual void Show_Note(const std::string& /*text*/) {}
    // The device answered at the bit rate of this index, which came from `source`; called
    // before INIT turns "OK".
    virtual void Device_Found(int /*index*/, Rate_Source /*source*/) {}
    // What the comparison before a write found for one image of the line.
    virtual void Image_Compared(Auto_Line, const Image_Comparison& /*comparison*/) {}
    // The run has ended, however it ended, with what it got: where the record of the run is written.
    virtual void Run_Ended(const Auto_Run_Result& /*result*/) {}
};
