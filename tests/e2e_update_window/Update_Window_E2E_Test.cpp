// From the "Update Device" step to the device: the configurator compiles the configuration,
// the update window builds its parameter string from the user's choices, and the update
// tool, run with exactly that string (in batch mode), writes and reads back the simulated
// device.
#include "Editor_Window_Fixture.h"
#include "Programs.h"

#include "Command_Line.h"
#include "UBoot.h"
#include "USavebincc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// Stands in for starting a program. It keeps the program name and parameter string and reports
// Ended with no text, so the update window carries on as if the tool had run. The test then runs
// the tool itself with the captured string.
struct Capturing_Launcher : Program_Launcher {
    std::string program, parameter;
    Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int) override
    {
        program = NomeSW;
        parameter = Parameter;
        return {Launch_Result::Ended, ""};
    }
};

// Same padding rule: the size rises to the next multiple of 64 strictly above it. For example, 150
// bytes becomes 192.
std::string Padded_To_Blocks(std::string bytes)
{
    bytes.resize((bytes.size() / 64 + 1) * 64, '\0');
    return bytes;
}

// Path of the simulator's dump for a region, for example 0x50000 gives dump/region_050000.bin.
std::string Region(const Temp_Dir& dir, std::uint32_t address)
{
    char name[32];
    std::snprintf(name, sizeof name, "dump/region_%06X.bin", address);
    return Read_Bytes(dir / name);
}

TEST_F(Editor_Window_Test, UpdateWindowStringDrivesTheToolToTheDevice)
{
    const std::string firmware = Pattern_Bytes(150, 3);
    // The firmware of 150 pattern bytes is what must later appear at 0x8000.
    Write(dir / "MASTER" / "zer20958.sim", firmware);
    Write(conf / "ParGen.xml", "<General_Parameter><CAN_Baud>7</CAN_Baud><Baudrate>4</Baudrate></General_Parameter>");
    Write(conf / "var.xml", R"(<COB_Request><row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic=""/></COB_Request>)");

    Temp_Dir ws;
    // The simulator lives in its own folder. Its application rate of 500000 matches index 9 chosen
    // in the bit-rate box below.
    Simulator sim(ws, {"--app-rate", "500000"});
    ASSERT_TRUE(sim.Ready());

    TFBoot* boot = main_window->FBoot;
    Capturing_Launcher launcher;
    // `launcher` is a local object. It is detached again after the click, so the window keeps no
    // pointer to it once the test returns.
    boot->Set_Launcher(&launcher);
    // The window's port list is replaced, so it offers only the simulator's port.
    boot->Enum_Ports = [&] { return std::vector<Port_Entry>{Plain_Port(sim.Port)}; };
    // Runs when the update window opens modally. Index 0 is the option under which firmware and
    // both images are expected on the device. Update captures the string and Cancel closes the
    // window.
    On_Modal([](QWidget* m) {
        auto* w = qobject_cast<TFBoot*>(m);
        ASSERT_NE(w, nullptr);
        w->CB_CAN_Baud->setCurrentIndex(9);   // 500000
        w->CB_Update_Options->setCurrentIndex(0);
        w->CB_Update_Option_Read_Back->setChecked(true);
        QTest::mouseClick(w->Btn_Update, Qt::LeftButton);
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    // This click compiles the configuration and opens the update window. The modal handler above
    // runs inside this call.
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin"), Qt::LeftButton);
    boot->Set_Launcher(nullptr);
    // Any error the fake collected during compile or launch fails the test here, before the tool
    // is run.
    ASSERT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();
    ASSERT_EQ(launcher.program, (dir / "CAN_20958_Update").string());

    // The captured string is split as a command line and given to the tool against the simulator.
    const Tool_Result r = Run_Update_Tool(ws, Split_Command_Line(launcher.parameter));
    const std::string summary = sim.Stop();
    EXPECT_EQ(r.Code, 0) << launcher.parameter << "\n" << r.Out << r.Err;
    EXPECT_NE(r.Out.find("PROJECT : OK\n"), std::string::npos) << r.Out;
    EXPECT_EQ(Region(ws, 0x8000), Padded_To_Blocks(firmware));
    EXPECT_EQ(Region(ws, 0x68000), Padded_To_Blocks(Read(conf / "bin" / "bank_PG.bin")));
    EXPECT_EQ(Region(ws, 0x50000), Padded_To_Blocks(Read(conf / "bin" / "bank_Polls.bin")));
    EXPECT_NE(summary.find("boot_request_rate 500000\n"), std::string::npos) << summary;
}

// A configuration named q"t beside one named qt: the quote in the folder's path reaches the
// tool as part of the folder, and q"t's images, not qt's, go to the device.
TEST_F(Editor_Window_Test, FolderWithAQuoteReachesTheToolWhole)
{
    const std::filesystem::path projects = dir / "PROJECTS";
    const std::string row = R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Mnemonic=""/>)";
    // Two folders whose names differ only by the quote. q"t gets two request rows and qt gets one,
    // so their request images differ.
    for (const char* name : {"qt", "q\"t"}) std::filesystem::create_directories(projects / name / "bin");
    Write(projects / "qt" / "var.xml", "<COB_Request>" + row + "</COB_Request>");
    Write(projects / "q\"t" / "var.xml", "<COB_Request>" + row + row + "</COB_Request>");
    // qt's images now exist. A path that lost its quote would therefore still find a bin folder,
    // just with the wrong images.
    ASSERT_EQ(Compile_Before_Update(projects / "qt"), std::nullopt);
    // q"t becomes the open configuration, so it is what the update step compiles and sends.
    ASSERT_TRUE(Open_Configuration(app.state, "q\"t"));

    Temp_Dir ws;
    Simulator sim(ws, {"--app-rate", "500000"});
    ASSERT_TRUE(sim.Ready());
    TFBoot* boot = main_window->FBoot;
    Capturing_Launcher launcher;
    boot->Set_Launcher(&launcher);
    boot->Enum_Ports = [&] { return std::vector<Port_Entry>{Plain_Port(sim.Port)}; };
    On_Modal([](QWidget* m) {
        auto* w = qobject_cast<TFBoot*>(m);
        ASSERT_NE(w, nullptr);
        w->CB_CAN_Baud->setCurrentIndex(9);   // 500000
        w->CB_Update_Options->setCurrentIndex(2);   // configuration only
        w->CB_Update_Option_Read_Back->setChecked(true);
        QTest::mouseClick(w->Btn_Update, Qt::LeftButton);
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin"), Qt::LeftButton);
    boot->Set_Launcher(nullptr);
    ASSERT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();

    const std::vector<std::string> args = Split_Command_Line(launcher.parameter);
    // With the configuration-only option the split string has eight arguments. The last one is the
    // project's bin folder with a trailing slash, quote included.
    ASSERT_EQ(args.size(), 8u) << launcher.parameter;
    EXPECT_EQ(args[7], (projects / "q\"t" / "bin").string() + "/");
    const Tool_Result r = Run_Update_Tool(ws, args);
    sim.Stop();
    EXPECT_EQ(r.Code, 0) << launcher.parameter << "\n" << r.Out << r.Err;
    const std::string polls = Read(projects / "q\"t" / "bin" / "bank_Polls.bin");
    // Two rows give 64 bytes, which tells q"t's image apart from qt's.
    EXPECT_EQ(polls.size(), 64u);
    EXPECT_EQ(Region(ws, 0x50000), Padded_To_Blocks(polls));
}

} // namespace
