#pragma once
// An in-memory adapter for the engine's tests: a byte link that records every write, delivers
// scripted output one chunk per poll ("" is a poll that finds nothing), and can put the
// simulated adapter and device behind itself. Its pacer only adds up the pauses.
#include "Boot_Session.h"
#include "Link.h"
#include "Pacer.h"
#include "Sim_Model.h"
#include "Sim_Wire.h"
#include "Text_Adapter.h"
#include "UUSB_CAN.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class Counting_Pacer : public Pacer {
public:
    void Sleep(int ms) override { Total_Ms += ms; }
    std::atomic<long long> Total_Ms{0};
};

// Does not sleep either, but holds whoever paces (the worker, between frames) while Hold says
// so: a test can keep the worker inside a block until it has done what it wants to do there.
class Holding_Pacer : public Counting_Pacer {
public:
    void Sleep(int ms) override
    {
        Counting_Pacer::Sleep(ms);
        while (Hold && Hold()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::function<bool()> Hold;
};

class Fake_Link : public Byte_Link {
public:
    explicit Fake_Link(Pacer& pacer) : Clock(pacer) {}
    // Keeps time by the pacer's total: what the device sends with a gap arrives that much later,
    // and a purge drops only what has arrived.
    explicit Fake_Link(Counting_Pacer& pacer) : Clock(pacer), Timeline(&pacer) {}

    // Puts a simulated device behind the adapter: every write is fed to it.
    Sim_Model& Attach_Device(Sim_Options options = {})
    {
        Device = std::make_unique<Sim_Model>(options);
        return *Device;
    }

    void Open(const std::string& device) override
    {
        if (Open_Gate.valid()) Open_Gate.wait();
        if (!Open_Error.empty()) throw std::runtime_error(Open_Error);
        Opened_As = device;
        Is_Opened = true;
    }
    void Close() override { Is_Opened = false; }
    bool Is_Open() const override { return Is_Opened; }

    int Write(const char* data, std::size_t count) override
    {
        if (Fail_After_Writes >= 0 && static_cast<int>(Writes.size()) >= Fail_After_Writes) throw LinkError::Write(5);
        if (Device && Fail_After_Reads >= 0 && Device->Reads >= Fail_After_Reads) throw LinkError::Write(5);
        Writes.emplace_back(data, count);
        if (!Device) return static_cast<int>(count);
        Device->Now_Ms = Now();
        for (Sim_Output& o : Device->Feed(Writes.back())) {
            if (!Timeline || (o.Gap_Ms == 0 && Later.empty())) {
                Incoming.push_back(o.Text);
                continue;
            }
            // Nothing overtakes output that is still on its way.
            const long long after = Later.empty() ? Now() : std::max(Now(), Later.back().first);
            Later.emplace_back(after + o.Gap_Ms, o.Text);
        }
        return static_cast<int>(count);
    }
    int Pending() override
    {
        Deliver_Due();
        return static_cast<int>(Arrived.size());
    }
    int Read(char* buffer, std::size_t count) override
    {
        Deliver_Due();
        std::size_t n = std::min(count, Arrived.size());
        Arrived.copy(buffer, n);
        Arrived.erase(0, n);
        return static_cast<int>(n);
    }
    bool Wait_Input(int ms) override
    {
        if (!Incoming.empty()) {
            std::string chunk = std::move(Incoming.front());
            Incoming.pop_front();
            if (!chunk.empty()) {
                Arrived += chunk;
                return true;
            }
            Clock.Sleep(ms);  // "": a poll that finds nothing
            return false;
        }
        Deliver_Due();
        if (!Arrived.empty()) return true;
        if (!Later.empty() && Later.front().first <= Now() + ms) {
            Clock.Sleep(static_cast<int>(Later.front().first - Now()));
            Deliver_Due();
            return true;
        }
        Clock.Sleep(ms);
        return false;
    }
    void Purge_Input() override
    {
        Deliver_Due();
        Arrived.clear();
        Incoming.clear();
    }
    void Purge_Output() override {}

    std::vector<std::string> Writes;
    std::deque<std::string> Incoming;
    std::deque<std::pair<long long, std::string>> Later;  // (when it arrives, what), in order
    std::string Arrived;
    std::string Open_Error;
    std::shared_future<void> Open_Gate;  // when set, an open waits for it
    std::string Opened_As;
    int Fail_After_Writes = -1;
    int Fail_After_Reads = -1;  // the line drops once the device has answered this many reads
    std::unique_ptr<Sim_Model> Device;

private:
    long long Now() const { return Timeline ? Timeline->Total_Ms.load() : 0; }
    void Deliver_Due()
    {
        while (!Later.empty() && Later.front().first <= Now()) {
            Arrived += Later.front().second;
            Later.pop_front();
        }
    }

    Pacer& Clock;
    const Counting_Pacer* Timeline = nullptr;
    bool Is_Opened = false;
};

// The boot-loader messages in the lines written to the adapter, read back with the simulator's
// own decoder.
inline std::vector<std::string> Sent_Messages(const std::vector<std::string>& writes)
{
    std::vector<std::string> messages;
    std::string text;
    for (const std::string& w : writes) {
        const Sim_Wire::Command c = Sim_Wire::Read_Command(std::string_view(w).substr(0, w.size() - 2));
        if (c.What != Sim_Wire::Command::Kind::Packet) continue;
        const std::string chars = Sim_Wire::Frame_Characters(c.Data).value_or("");
        if (c.Value == Sim_Wire::Data_Frame_Id) text.clear();
        if (c.Value >= Sim_Wire::Data_Frame_Id && c.Value < Sim_Wire::End_Frame_Id) text += chars;
        if (c.Value != Sim_Wire::End_Frame_Id) continue;
        messages.push_back(text.substr(0, Sim_Wire::End_Frame_Length(chars).value_or(0)));
        text.clear();
    }
    return messages;
}

// The text adapter on a fake link, as a CAN port. A counting pacer gives the link its timeline.
template <class P> std::unique_ptr<Text_Adapter> Fake_Adapter(P& pacer, Fake_Link*& link)
{
    auto owned = std::make_unique<Fake_Link>(pacer);
    link = owned.get();
    return std::make_unique<Text_Adapter>(std::move(owned), pacer);
}

// The text adapter and the boot-loader session on a fake link that is already open.
struct Session_Rig {
    Counting_Pacer Pacer;
    Fake_Link* Link = nullptr;
    std::unique_ptr<Text_Adapter> Adapter = Fake_Adapter(Pacer, Link);
    Boot_Session Session{*Adapter, Pacer};

    Session_Rig() { Adapter->Open("/dev/fake"); }
};

// A worker on the text adapter on a fake link that is already open, not started: tests hand it
// requests and step them with Serve_One_Pass.
struct Fake_Rig {
    Counting_Pacer Pacer;
    Fake_Link* Link = nullptr;
    TUSB_CAN Worker{Fake_Adapter(Pacer, Link), Pacer};

    Fake_Rig() { Link->Open("/dev/fake"); }

    // Steps the running request to its end and gives how it ended; the bound only catches a
    // request that never ends.
    Request_Result Run_Request(int max_passes = 100000)
    {
        for (int i = 0; i < max_passes && !Worker.Is_Idle(); ++i) Worker.Serve_One_Pass();
        return Worker.Result();
    }
    // The device search at the rate of `index`: the index where it answered, or -1.
    int Search(int index)
    {
        if (!Worker.StartSearch(index).Started()) return -2;
        return Run_Request().Found_Index;
    }
};
