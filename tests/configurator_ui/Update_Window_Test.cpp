/*
 * Tests the update window (TFBoot) through the editor fixture, with a Recording_Launcher in place
 * of the real program starter. Each press of Update records the program, parameter string and tipo
 * instead of running anything. Port lists come from the Enum_Ports function the fixture replaces:
 * by default it is built from the plain ports vector, and some tests build it from a
 * Fake_Port_Tree through List_Ports. SetUp writes the firmware file and the two bank files that
 * the operations need, and single tests remove them again. Tests that close the main window detach
 * the launcher and set boot to null first, so TearDown skips it.
 */
#include "Editor_Window_Fixture.h"

#include "../common/Fake_Port_Tree.h"

#include "UBoot.h"
#include "USavebincc.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// Stands in for the program starter. It records every call and reports Ended with an empty text,
// so the window carries on as after a finished run.
struct Recording_Launcher : Program_Launcher {
    struct Call {
        std::string program, parameter;
        int tipo;
    };
    std::vector<Call> calls;
    // Only records the arguments, so the tests can compare the exact parameter string.
    Launch_Outcome Start_Program(const std::string& NomeSW, const std::string& Parameter, int tipo) override
    {
        calls.push_back({NomeSW, Parameter, tipo});
        return {Launch_Result::Ended, ""};
    }
};

class Update_Window_Test : public Editor_Window_Test {
protected:
    void SetUp() override
    {
        Editor_Window_Test::SetUp();
        boot = main_window->FBoot;
        boot->Set_Launcher(&launcher);
        // The list is rebuilt from ports on each call, so a test that changes ports sees the
        // change at the next refresh or show.
        boot->Enum_Ports = [this] {
            std::vector<Port_Entry> entries;
            for (const std::string& port : ports) entries.push_back(Plain_Port(port));
            return entries;
        };
        // What the operations need is there, unless a test takes it away.
        Write(dir / "MASTER" / "zer20958.sim", "firmware");
        // bank_PG.bin holds 2048 zero bytes and bank_Polls.bin is empty, so the sizes checked
        // later show what compiling rewrote.
        Write(conf / "bin" / "bank_PG.bin", std::string(2048, '\0'));
        Write(conf / "bin" / "bank_Polls.bin", "");
    }
    void TearDown() override
    {
        if (boot) boot->Set_Launcher(nullptr);
        Editor_Window_Test::TearDown();
    }
    // One valid row per request file, so compiling these files succeeds.
    void Write_Example()
    {
        Write(conf / "var.xml", R"(<COB_Request><row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1000" Max_Error="3" Mnemonic=""/></COB_Request>)");
        Write(conf / "var2.xml", R"(<COB_Request><row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic=""/></COB_Request>)");
    }
    // The tail of every parameter string: the firmware path, then the bin folder with a trailing
    // slash, each in double quotes.
    std::string Quoted_Files() const
    {
        return "\"" + (dir / "MASTER" / "zer20958.sim").string() + "\" \"" + (conf / "bin").string() + "/\"";
    }

    TFBoot* boot = nullptr;
    Recording_Launcher launcher;
    std::vector<std::string> ports{"ttyUSB0", "ttyUSB1", "ttyUSB12"};
};

TEST_F(Update_Window_Test, UpdateStepsCompileThenOpenTheirVariant)
{
    Write_Example();
    struct Seen {
        QString title;
        QSize size;
        bool can_panel, serial_panel;
    } seen{};
    auto look = [&](QWidget* m) {
        auto* w = qobject_cast<TFBoot*>(m);
        ASSERT_NE(w, nullptr);
        seen = {w->windowTitle(), w->size(), w->P_CAN->isVisible(), w->P_Serial->isVisible()};
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    };
    // The handler is set up before the click, because the click shows the update window modally
    // and does not return until that window is closed.
    On_Modal(look);
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin"), Qt::LeftButton);
    // Form_Type 3 is the CAN variant and 2 is the USB variant, as the titles checked below show.
    EXPECT_EQ(boot->Form_Type, 3);
    EXPECT_EQ(seen.title, "Update Device by CAN");
    EXPECT_EQ(seen.size, QSize(449, 322));  // with the line of the last update
    EXPECT_TRUE(seen.can_panel);
    EXPECT_FALSE(seen.serial_panel);
    EXPECT_EQ(fs::file_size(conf / "bin" / "bank_PG.bin"), 2048u);
    // bank_PG.bin keeps its 2048 bytes, while bank_Polls.bin is written to 64 bytes from the two
    // example files.
    EXPECT_EQ(fs::file_size(conf / "bin" / "bank_Polls.bin"), 64u);

    fs::remove(conf / "var2.xml");
    On_Modal(look);
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin_USB"), Qt::LeftButton);
    EXPECT_EQ(boot->Form_Type, 2);
    EXPECT_EQ(seen.title, "Update Device by USB");
    EXPECT_EQ(seen.size, QSize(449, 232));
    EXPECT_FALSE(seen.can_panel);
    EXPECT_TRUE(seen.serial_panel);
    // With var2.xml removed, bank_Polls.bin shrinks from 64 to 32 bytes, which shows the
    // configuration was compiled again for this step.
    EXPECT_EQ(fs::file_size(conf / "bin" / "bank_Polls.bin"), 32u);   // compiled again
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();
    // Opening the window starts no tool; only Update does.
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(Update_Window_Test, CompileErrorIsShownAndTheUpdateWindowStaysShut)
{
    Write_Example();
    // A first good compile provides the binaries that the failing compiles must leave untouched.
    Compile_Configuration(conf);
    const std::string pg = Read(conf / "bin" / "bank_PG.bin");
    const std::string polls = Read(conf / "bin" / "bank_Polls.bin");
    // The read row lacks ID_Modbus and the other attributes, so compiling fails on var.xml.
    Write(conf / "var.xml", R"(<COB_Request><row COB="0x181" CAN_Type="0"/></COB_Request>)");

    // Any modal window that opens is closed and its name recorded, so an update window that opened
    // by mistake cannot block the test.
    Modal_Guard guard;
    for (const char* step : {"Btn_CreateBin", "Btn_CreateBin_USB"})
        QTest::mouseClick(Find<QPushButton>(main_window.get(), step), Qt::LeftButton);
    // Each of the two steps reports its compile error once.
    ASSERT_EQ(fake.errors.size(), 2);
    EXPECT_TRUE(fake.errors[0].contains("var.xml")) << fake.errors[0].toStdString();
    EXPECT_TRUE(fake.errors[0].contains("ID_Modbus")) << fake.errors[0].toStdString();
    // No update window was opened by either step.
    EXPECT_TRUE(guard.opened.isEmpty()) << guard.opened.join(",").toStdString();
    EXPECT_EQ(Read(conf / "bin" / "bank_PG.bin"), pg);
    EXPECT_EQ(Read(conf / "bin" / "bank_Polls.bin"), polls);
}

TEST_F(Update_Window_Test, ParameterStringsOfTheChoices)
{
    struct Case {
        int form_type;
        int port;
        int baud;
        int option;
        bool read_back;
        std::string expected;
    };
    // For the CAN variant the string is: port name, baud index, then FW, FR, PW and PR, or NO for
    // each part that is off. Option 0 covers firmware and project, 1 firmware only, 2 project
    // only; read back adds FR and PR for the chosen parts. For example, {3, 2, 8, 1, true} gives
    // "ttyUSB12 8 FW FR NO NO". The USB variant passes the /dev path and no baud.
    const std::string files = Quoted_Files();
    std::string last_used = "ttyUSB0";   // the lowest port at first, then the one used last
    const Case cases[] = {
        {2, 0, 0, 0, true, "/dev/ttyUSB0 FW FR PW PR " + files},
        {3, 1, 0, 2, false, "ttyUSB1 0 NO NO PW NO " + files},
        {3, 2, 8, 1, true, "ttyUSB12 8 FW FR NO NO " + files},
        {3, 0, 11, 0, false, "ttyUSB0 11 FW NO PW NO " + files},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        boot->Form_Type = c.form_type;
        Show(boot);
        // Each variant has its own port list. The list must open on the port used last, as tracked
        // by last_used.
        QComboBox* port_list = c.form_type == 3 ? boot->CB_CAN_COM_Port : boot->CB_COM_Port;
        EXPECT_EQ(port_list->currentText().toStdString(), last_used);
        port_list->setCurrentIndex(c.port);
        // The port index picks an entry of the ports vector, in its order.
        last_used = ports[c.port];
        boot->CB_CAN_Baud->setCurrentIndex(c.baud);
        boot->CB_Update_Options->setCurrentIndex(c.option);
        boot->CB_Update_Option_Read_Back->setChecked(c.read_back);
        launcher.calls.clear();
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        ASSERT_EQ(launcher.calls.size(), 1u);
        EXPECT_EQ(launcher.calls[0].parameter, c.expected);
        EXPECT_EQ(launcher.calls[0].program,
                  (dir / (c.form_type == 3 ? "CAN_20958_Update" : "USB_20958_Update")).string());
        // The tools are always started with tipo 0 in these cases.
        EXPECT_EQ(launcher.calls[0].tipo, 0);
        EXPECT_TRUE(boot->isVisible());   // the window stays open for another run
        boot->hide();
    }
}

TEST_F(Update_Window_Test, A_Chosen_Workspace_Goes_On_To_The_CAN_Tool_Only)
{
    // The workspace path contains a space, so it has to reach the tool in quotes.
    app.state.Workspace_Option = "/data/my ws";
    for (int form_type : {3, 2}) {
        boot->Form_Type = form_type;
        Show(boot);
        launcher.calls.clear();
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        ASSERT_EQ(launcher.calls.size(), 1u);
        // The outside USB tool gets the string it knows; ours also gets the workspace.
        EXPECT_EQ(launcher.calls[0].parameter.rfind("--workspace \"/data/my ws\" ", 0) == 0, form_type == 3)
            << launcher.calls[0].parameter;
        // In both variants the quoted files are still passed after any workspace part.
        EXPECT_NE(launcher.calls[0].parameter.find(Quoted_Files()), std::string::npos);
        boot->hide();
    }
}

TEST_F(Update_Window_Test, PortListsRefreshAndMayBeEmpty)
{
    ports.clear();
    boot->Form_Type = 3;
    Show(boot);
    // With no ports, the list is empty and nothing is selected.
    EXPECT_EQ(boot->CB_CAN_COM_Port->count(), 0);
    EXPECT_EQ(boot->CB_CAN_COM_Port->currentIndex(), -1);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 2u);   // each press starts the tool again
    // An empty port name still leaves its separating blank, so the CAN string starts with " 0 FW".
    EXPECT_EQ(launcher.calls[0].parameter.rfind(" 0 FW", 0), 0u) << launcher.calls[0].parameter;

    ports = {"ttyACM0", "ttyUSB0"};
    // The selection is cleared, so the refresh below has to pick a port on its own.
    boot->CB_CAN_COM_Port->setCurrentIndex(-1);
    QTest::mouseClick(boot->Btn_CAN_COM_List, Qt::LeftButton);
    EXPECT_EQ(boot->CB_CAN_COM_Port->count(), 2);
    EXPECT_EQ(boot->CB_CAN_COM_Port->currentText(), "ttyACM0");
    // The USB list follows the CAN list to the same port.
    EXPECT_EQ(boot->CB_COM_Port->currentText(), "ttyACM0");
    boot->hide();
}

TEST_F(Update_Window_Test, RememberedChoicesSurviveARestartAndCancelKeepsThem)
{
    boot->Form_Type = 3;
    Show(boot);
    boot->CB_Update_Options->setCurrentIndex(1);
    boot->CB_Update_Option_Read_Back->setChecked(false);
    // Update stores the option and the read-back choice in app.state.
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    EXPECT_EQ(app.state.Update_Option, 1);
    EXPECT_FALSE(app.state.Read_Back);
    // The baud rate is changed without pressing Update, to see whether it is kept anyway.
    boot->CB_CAN_Baud->setCurrentIndex(9);
    boot->hide();

    Show(boot);
    EXPECT_EQ(boot->CB_Update_Options->currentText(), "Firmware");
    // Index 9 of the baud list reads "500000". The choice is kept in memory between showings.
    EXPECT_EQ(boot->CB_CAN_Baud->currentText(), "500000");   // kept while the program runs
    boot->CB_Update_Options->setCurrentIndex(2);
    // Cancel does not store the changed option, so app.state keeps option 1.
    QTest::mouseClick(boot->Btn_Cancel, Qt::LeftButton);
    EXPECT_EQ(app.state.Update_Option, 1);

    boot->Set_Launcher(nullptr);
    boot = nullptr;
    ASSERT_TRUE(main_window->close());   // writes the settings file
    main_window.reset();
    App_Context again;
    TFStruttoreFirmWare restarted(again, dir.string());
    restarted.Create_Windows();
    restarted.FBoot->Enum_Ports = [] { return std::vector<Port_Entry>{}; };
    Show(restarted.FBoot);
    EXPECT_EQ(restarted.FBoot->CB_Update_Options->currentText(), "Firmware");
    EXPECT_FALSE(restarted.FBoot->CB_Update_Option_Read_Back->isChecked());
    // The baud rate is not kept across a restart and comes back at index 0, unlike the option and
    // the read-back choice.
    EXPECT_EQ(restarted.FBoot->CB_CAN_Baud->currentIndex(), 0);
    restarted.FBoot->hide();
}

// Two adapters on a fake /dev and sysfs: the list names them, the tool gets the by-id path of
// the one picked, and that one is selected again after a replug under another number and
// after a restart of the configurator.
TEST_F(Update_Window_Test, Adapters_Are_Named_Passed_By_Id_And_Found_Again_After_A_Replug)
{
    const std::string ftdi = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    const std::string other = "usb-Maker_CAN_Adapter_0042-if00-port0";
    Fake_Port_Tree tree;
    tree.Add_Legacy_Tty("ttyS0");
    tree.Add_Tty("ttyUSB0");
    tree.Add_By_Id(ftdi, "ttyUSB0");
    // Only the first adapter has USB product and serial details. The second is named by its by-id
    // link.
    tree.Add_Usb_Device("ttyUSB0", "1-1", {"FT232R USB UART", "FTDI", "A50285BI"});
    tree.Add_Tty("ttyUSB1");
    tree.Add_By_Id(other, "ttyUSB1");
    boot->Enum_Ports = [&] { return List_Ports(tree.places); };

    boot->Form_Type = 3;
    Show(boot);
    QComboBox* list = boot->CB_CAN_COM_Port;
    ASSERT_EQ(list->count(), 3);
    // An adapter with USB details is listed as the tty name, a dash, then the product with the
    // serial in brackets.
    EXPECT_EQ(list->itemText(0), QString::fromUtf8("ttyUSB0 \u2014 FT232R USB UART (A50285BI)"));
    EXPECT_EQ(list->itemText(1), QString::fromUtf8(("ttyUSB1 \u2014 " + other).c_str()));
    EXPECT_EQ(list->itemText(2), "ttyS0");
    // The first adapter is preselected over the legacy ttyS0, which is listed last.
    EXPECT_EQ(list->currentIndex(), 0);   // the first adapter, not the legacy port

    // The user picks the second adapter with the keyboard.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), 1);
    // The USB list follows the keyboard choice as well.
    EXPECT_EQ(boot->CB_COM_Port->currentIndex(), 1);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u);
    // The tool gets the stable by-id path of the chosen adapter, not its tty name.
    EXPECT_EQ(launcher.calls[0].parameter, tree.By_Id(other) + " 0 FW FR PW PR " + Quoted_Files());

    // Replugged: it comes back as ttyUSB2.
    tree.Unplug("ttyUSB1");
    tree.Add_Tty("ttyUSB2");
    tree.Add_By_Id(other, "ttyUSB2");
    // After the refresh the adapter is found again through its by-id name, under its new tty
    // number.
    QTest::mouseClick(boot->Btn_CAN_COM_List, Qt::LeftButton);
    ASSERT_EQ(list->count(), 3);
    EXPECT_TRUE(list->currentText().startsWith("ttyUSB2")) << list->currentText().toStdString();
    // Away for a while: the first adapter stands in, and the pick is not forgotten.
    tree.Unplug("ttyUSB2");
    QTest::mouseClick(boot->Btn_CAN_COM_List, Qt::LeftButton);
    EXPECT_TRUE(list->currentText().startsWith("ttyUSB0")) << list->currentText().toStdString();
    tree.Add_Tty("ttyUSB3");
    tree.Add_By_Id(other, "ttyUSB3");
    QTest::mouseClick(boot->Btn_CAN_COM_List, Qt::LeftButton);
    EXPECT_TRUE(list->currentText().startsWith("ttyUSB3")) << list->currentText().toStdString();
    boot->hide();

    boot->Set_Launcher(nullptr);
    boot = nullptr;
    ASSERT_TRUE(main_window->close());   // writes the settings file
    main_window.reset();
    App_Context again;
    TFStruttoreFirmWare restarted(again, dir.string());
    restarted.Create_Windows();
    restarted.FBoot->Enum_Ports = [&] { return List_Ports(tree.places); };
    Show(restarted.FBoot);
    // After the restart the adapter picked before, now on ttyUSB3, is still selected, which shows
    // the pick was written to the settings file.
    EXPECT_TRUE(restarted.FBoot->CB_CAN_COM_Port->currentText().startsWith("ttyUSB3"));
    restarted.FBoot->hide();
}

// The CAN variant shows what the update tool's log says of this configuration's last update,
// and again once the tool has ended; the USB tool keeps no log, so its variant has no such line.
TEST_F(Update_Window_Test, The_Last_Update_Of_The_Configuration_From_The_Log)
{
    boot->Form_Type = 3;
    Show(boot);
    EXPECT_EQ(boot->L_Last_Update->text(), "No update of this configuration is recorded yet.");
    boot->hide();

    const std::string pg = (conf / "bin" / "bank_PG.bin").string();
    // Builds one log line in JSON. Only the operation, start, file path and project status vary
    // between lines.
    auto line = [&](const char* start, const char* operation, const std::string& path, const char* project) {
        return std::string(R"({"tool":"CAN_20958_Update","mode":"window","operation":")") + operation +
               R"(","start":")" + start + R"(","port":"/dev/ttyUSB0","bit_rate":250000,"files":[{"role":"bank_PG.bin","path":")" +
               path + R"("}],"steps":[{"step":"init","status":"OK"},{"step":"firmware","status":"Not Used"},)" +
               R"({"step":"project","status":")" + project + R"("}],"exit_code":0})" + "\n";
    };
    fs::create_directories(dir / "LOG");
    // The unreadable line, the verify run and the run on another file are all passed over. Of the
    // two update runs on this file, the later one is shown, with its start cut to the minute and
    // without the offset.
    Write(dir / "LOG" / "updates.jsonl", line("2026-05-17T14:03:09.042+02:00", "update", pg, "Error After Read") +
                                             "not a line of the log\n" +
                                             line("2026-05-18T09:30:00.000+02:00", "update", pg, "OK") +
                                             line("2026-05-19T10:00:00.000+02:00", "verify", pg, "OK") +
                                             line("2026-05-20T11:00:00.000+02:00", "update", "/elsewhere/bank_PG.bin", "OK"));
    Show(boot);
    EXPECT_EQ(boot->L_Last_Update->text(),
              "Last update: 2026-05-18 09:30, 250000 bit/s: INIT OK, FIRMWARE Not Used, PROJECT OK");

    // The tool (here a recording stand-in) ends after a run it logged: the line follows.
    std::ofstream(dir / "LOG" / "updates.jsonl", std::ios::app)
        << line("2026-05-21T08:00:00.000+02:00", "update", pg, "Error");
    // Once the tool returns, the label is read again from the log and shows the line appended
    // above.
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(boot->L_Last_Update->text(),
              "Last update: 2026-05-21 08:00, 250000 bit/s: INIT OK, FIRMWARE Not Used, PROJECT Error");
    boot->hide();

    boot->Form_Type = 2;
    Show(boot);
    EXPECT_FALSE(boot->P_Last_Update->isVisible());
    // Without the last-update line, the USB variant keeps the smaller height.
    EXPECT_EQ(boot->size(), QSize(449, 232));
    boot->hide();
}

// A first start with a legacy port and the demo's simulated adapter: the simulated one is
// preselected and handed on.
TEST_F(Update_Window_Test, First_Start_Preselects_The_Simulated_Adapter_Over_A_Legacy_Port)
{
    Fake_Port_Tree tree;
    tree.Add_Legacy_Tty("ttyS0");
    tree.Add_Tty("can_sim");
    // The simulated device is added through extra_ports. With ttyS0 this gives two entries.
    tree.places.extra_ports = tree.Dev("can_sim");
    boot->Enum_Ports = [&] { return List_Ports(tree.places); };
    for (int form_type : {3, 2}) {
        boot->Form_Type = form_type;
        Show(boot);
        QComboBox* list = form_type == 3 ? boot->CB_CAN_COM_Port : boot->CB_COM_Port;
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText().toStdString(), tree.Dev("can_sim"));
        launcher.calls.clear();
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        ASSERT_EQ(launcher.calls.size(), 1u);
        // Both variants pass the simulated device's path first in the parameter string.
        EXPECT_EQ(launcher.calls[0].parameter.rfind(tree.Dev("can_sim") + " ", 0), 0u) << launcher.calls[0].parameter;
        boot->hide();
    }
}

TEST_F(Update_Window_Test, ToolMissingBesideTheProgramIsNamed)
{
    fs::remove(dir / "USB_20958_Update");
    // With no launcher set, the window uses its real starter, which finds no tool at that path.
    boot->Set_Launcher(nullptr);   // the real starter: nothing is there to start
    boot->Form_Type = 2;
    Show(boot);
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1);
    const QString expected = "Error!!! The update program cannot be started: " +
                             QString::fromStdString((dir / "USB_20958_Update").string());
    // The message names the full path of the missing tool.
    EXPECT_TRUE(fake.errors[0].startsWith(expected)) << fake.errors[0].toStdString();
    boot->hide();
}

// The tool is not started while a file the chosen operations need is missing: the box names
// every missing file, and only what the option needs counts.
TEST_F(Update_Window_Test, MissingFilesAreNamedBeforeTheToolStarts)
{
    const fs::path firmware = dir / "MASTER" / "zer20958.sim";
    fs::remove(firmware);
    fs::remove(conf / "bin" / "bank_Polls.bin");
    struct Case {
        int option;
        std::vector<fs::path> missing;   // nothing: the tool starts
    };
    // Option 1, firmware only, needs only the firmware file. Option 2, project only, needs only
    // bank_Polls.bin. Option 0 needs both.
    const Case cases[] = {
        {1, {firmware}},
        {0, {firmware, conf / "bin" / "bank_Polls.bin"}},
        {2, {conf / "bin" / "bank_Polls.bin"}},
    };
    boot->Form_Type = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Show(boot);
        boot->CB_Update_Options->setCurrentIndex(c.option);
        fake.errors.clear();
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        EXPECT_TRUE(launcher.calls.empty());
        ASSERT_EQ(fake.errors.size(), 1);
        // The missing paths follow the colon, one per line, in the order firmware then bank file.
        QString expected = "Error!!! The update cannot start, a file it needs is missing: ";
        for (std::size_t i = 0; i < c.missing.size(); ++i)
            expected += (i ? "\n" : "") + QString::fromStdString(c.missing[i].string());
        EXPECT_EQ(fake.errors[0], expected);
        EXPECT_TRUE(boot->isVisible());
        boot->hide();
    }
    // With the files in place the same choice starts the tool.
    Write(firmware, "firmware");
    Show(boot);
    boot->CB_Update_Options->setCurrentIndex(1);
    fake.errors.clear();
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    EXPECT_TRUE(fake.errors.isEmpty());
    EXPECT_EQ(launcher.calls.size(), 1u);
    boot->hide();
}

} // namespace
