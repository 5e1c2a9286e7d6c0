#pragma once
// An in-memory adapter for the engine's tests: records every write, delivers scripted
// output one chunk per poll ("" is a poll that finds nothing), and can put the
// simulated device behind itself. Its pacer only adds up the pauses.
#include "Adapter_Link.h"
#include "Boot_Session.h"
#include "Link.h"
#include "UUSB_CAN.h"
#include "Pacer.h"
#include "Sim_Model.h"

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

class Fake_Link : public CanLink {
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

// The adapter link and the boot-loader session on a fake link that is already open.
struct Session_Rig {
    Counting_Pacer Pacer;
    Fake_Link* Link;
    Adapter_Link Adapter;
    Boot_Session Session{Adapter};
    std::atomic<bool> Stop{false};  // never set: a scan runs to its end

    Session_Rig() : Adapter(Make(), Pacer) { Adapter.Open("/dev/fake"); }

    std::unique_ptr<CanLink> Make()
    {
        auto link = std::make_unique<Fake_Link>(Pacer);
        Link = link.get();
        return link;
    }
};

// A worker on a fake link that is already open, not started: tests call its
// operations directly or step its requests with Serve_One_Pass.
struct Fake_Rig {
    Counting_Pacer Pacer;
    Fake_Link* Link;
    TUSB_CAN Worker;

    Fake_Rig() : Worker(Make(), Pacer) { Link->Open("/dev/fake"); }

    std::unique_ptr<CanLink> Make()
    {
        auto link = std::make_unique<Fake_Link>(Pacer);
        Link = link.get();
        return link;
    }

    // Steps the running request to its end; the bound only catches a request that never ends.
    void Run_Request(int max_passes = 100000)
    {
        for (int i = 0; i < max_passes && Worker.Request.load() != Idle; ++i) Worker.Serve_One_Pass();
    }
};
