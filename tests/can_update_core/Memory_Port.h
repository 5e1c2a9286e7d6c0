#pragma once
// A CAN port in memory, with no adapter and no text in between: the frames the session sends
// reach the simulated device (can_sim's own, at the level of frames) and its answers come back
// as frames. What the port was asked to do is kept, in order, for the tests to look at.
#include "Can_Port.h"
#include "Fake_Link.h"
#include "Sim_Device.h"

#include <cstdio>
#include <string>
#include <vector>

class Memory_Port : public Can_Port {
public:
    explicit Memory_Port(Counting_Pacer& pacer, Sim_Options options = {}) : Device(options), Clock(pacer) {}

    std::string Device_For(const std::string& name) const override { return "memory:" + name; }
    void Open(const std::string&) override {}
    void Close() override {}

    void Start(std::uint32_t rate) override
    {
        Calls.push_back("start " + std::to_string(rate));
        Switch_To(rate);
    }
    void Set_Bit_Rate(std::uint32_t rate) override
    {
        Calls.push_back("rate " + std::to_string(rate));
        Switch_To(rate);
    }
    void Send(const Can_Frame& frame) override
    {
        Sent.push_back(frame);
        Device.Now_Ms = Clock.Total_Ms;
        for (const Sim_Frame& answer : Device.Receive(frame.Id, Digits(frame), Rate)) Waiting.push_back(Frame_Of(answer));
    }
    Reply Receive(const Reply_Rule& rule, int timeout_ms) override
    {
        Calls.push_back("receive");
        Reply reply;
        for (const Can_Frame& f : Waiting)
            if (reply.Frames.size() < rule.Max_Frames) reply.Frames.push_back({f, true, true});
        Waiting.clear();
        if (reply.Frames.empty()) Clock.Sleep(timeout_ms);  // nothing comes: the whole time-out passes
        if (rule.Complete) reply.Final = rule.Complete(reply.Frames);
        return reply;
    }
    void Purge() override { Waiting.clear(); }

    std::vector<std::string> Calls;  // "start 250000", "rate 1000000", "receive"
    std::vector<Can_Frame> Sent;
    Sim_Device Device;

private:
    void Switch_To(std::uint32_t rate)
    {
        if (rate != Rate) Device.Bus_Rate_Changed();
        Rate = rate;
    }
    static std::string Digits(const Can_Frame& frame)
    {
        std::string digits;
        char pair[3];
        for (std::uint8_t b : frame.Data) {
            std::snprintf(pair, sizeof pair, "%02X", b);
            digits += pair;
        }
        return digits;
    }
    static Can_Frame Frame_Of(const Sim_Frame& answer)
    {
        Can_Frame f;
        f.Id = answer.Id;
        for (std::size_t i = 0; i < 8; ++i) f.Data[i] = static_cast<std::uint8_t>(std::stoi(answer.Data.substr(2 * i, 2), nullptr, 16));
        return f;
    }

    Counting_Pacer& Clock;
    std::uint32_t Rate = 0;
    std::vector<Can_Frame> Waiting;
};
