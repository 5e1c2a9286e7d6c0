#include "Batch_Run.h"

#include "Auto_Run.h"
#include "SerialLink.h"

#include <ostream>

namespace {
const char* Usage =
    "usage: CAN_20958_Update --batch PORT CAN_INDEX FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_FOLDER/\n"
    "  PORT           ttyUSB0 (opened as /dev/ttyUSB0) or an absolute path\n"
    "  CAN_INDEX      0 searches the bit rate; 1..11 = 5000 .. 1000000 bit/s\n"
    "  FW FR PW PR    write firmware, read it back, write the project images, read them back\n";

class Batch_Host : public Auto_Run_Host {
public:
    explicit Batch_Host(std::ostream& o) : Out(o) {}

    void Show_Status(int init, int firmware, int project) override
    {
        const int codes[3] = {init, firmware, project};
        static const char* names[3] = {"INIT", "FIRMWARE", "PROJECT"};
        static const Auto_Line lines[3] = {Auto_Line::Init, Auto_Line::Firmware, Auto_Line::Project};
        for (int i = 0; i < 3; ++i) {
            if (codes[i] == Last[i]) continue;
            Last[i] = codes[i];
            Out << names[i] << " : " << Auto_Status_Text(lines[i], codes[i]) << std::endl;
            if (i > 0 && (codes[i] == 3 || codes[i] == 4)) Printed = 0;
        }
    }

    void Progress(int percent) override
    {
        int decade = percent / 10 * 10;
        if (decade <= Printed) return;
        Printed = decade;
        Out << "PROGRESS : " << decade << "%" << std::endl;
    }

    void Pause(int ms) override { Clock.Sleep(ms); }
    int Progress_Period_Ms() const override { return 100; }

    void Step_Failed(Auto_Line line, const std::string& reason) override
    {
        Out << (line == Auto_Line::Firmware ? "FIRMWARE" : "PROJECT") << " : " << reason << std::endl;
    }

    void Show_Note(const std::string& text) override { Out << "NOTE : " << text << std::endl; }

private:
    std::ostream& Out;
    RealPacer Clock;
    int Last[3] = {-1, -1, -1};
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
