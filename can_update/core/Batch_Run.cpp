#include "Batch_Run.h"

#include "Auto_Run.h"
#include "SerialLink.h"

#include <optional>
#include <ostream>

namespace {
constexpr int Batch_Progress_Ms = 100;

const char* Usage =
    "usage: CAN_20958_Update --batch PORT CAN_INDEX FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FOLDER/\n"
    "  PORT           ttyUSB0 (opened as /dev/ttyUSB0) or an absolute path\n"
    "  CAN_INDEX      0 searches the bit rate; 1..11 = 5000 .. 1000000 bit/s\n"
    "  FW FR PW PR    write firmware, read it back, write the project images, read them back\n";

class Batch_Host : public Auto_Run_Host {
public:
    explicit Batch_Host(std::ostream& o) : Out(o) {}

    void Show_Status(Init_Status init, Step_Status firmware, Step_Status project) override
    {
        if (init != Last_Init) {
            Last_Init = init;
            Out << "INIT : " << Auto_Status_Text(init) << std::endl;
        }
        Show_Step(Auto_Line::Firmware, "FIRMWARE", firmware, Last_Firmware);
        Show_Step(Auto_Line::Project, "PROJECT", project, Last_Project);
    }

    void Progress(int percent) override
    {
        int decade = percent / 10 * 10;
        if (decade <= Printed) return;
        Printed = decade;
        Out << "PROGRESS : " << decade << "%" << std::endl;
    }

    void Pause(int ms) override { Clock.Sleep(ms); }
    // Checked more often than the window's timer, so that each ten percent is printed.
    int Progress_Period_Ms() const override { return Batch_Progress_Ms; }

    void Step_Failed(Auto_Line line, const std::string& reason) override
    {
        Out << (line == Auto_Line::Firmware ? "FIRMWARE" : "PROJECT") << " : " << reason << std::endl;
    }

    void Show_Note(const std::string& text) override { Out << "NOTE : " << text << std::endl; }

private:
    void Show_Step(Auto_Line line, const char* name, Step_Status status, std::optional<Step_Status>& last)
    {
        if (status == last) return;
        last = status;
        Out << name << " : " << Auto_Status_Text(line, status) << std::endl;
        // Each transfer counts its progress from zero.
        if (status == Step_Status::Writing || status == Step_Status::Reading) Printed = 0;
    }

    std::ostream& Out;
    RealPacer Clock;
    std::optional<Init_Status> Last_Init;
    std::optional<Step_Status> Last_Firmware, Last_Project;
    int Printed = 0;
};
}

int Run_Batch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    UpdateArgs a = Parse_Update_Args(args);
    if (!a.Requests_Something()) {
        err << "Nothing to do: the arguments request neither FW nor PW.\n" << Usage;
        return 2;
    }
    RealPacer pacer;
    TUSB_CAN worker(std::make_unique<SerialLink>(), pacer);
    Batch_Host host(out);
    try {
        Auto_Run_Result r = RunAutomatic(a, worker, host);
        return r.Success ? 0 : 1;
    } catch (const std::exception& e) {
        err << "ERROR : " << e.what() << std::endl;
        return 1;
    }
}
