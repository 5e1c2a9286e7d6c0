// The update window of the Windows build in the program folder C:\Tools\Cfg with the active
// configuration Plant1: what the update tools are started with, as the system hands it to
// them, byte for byte. A stand-in records the command line it gets.
#include "Ui_Fixture.h"

#include "Com_Port_Entry.h"
#include "Settings_File.h"
#include "Test_Support.h"

#include "UBoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace fs = std::filesystem;

namespace {
// Builds a program folder at a fixed Windows path with one configuration, a firmware file and both
// update tools, then starts the main window and gives its update window a fixed list of ports.
class Update_Window_Windows : public Ui_Test {
protected:
    void SetUp() override
    {
        Ui_Test::SetUp();
        std::error_code ec;
        // Removes whatever folder dir held before it is repointed; the error_code overload keeps a
        // missing folder from throwing.
        fs::remove_all(dir, ec);
        dir = "C:\\Tools\\Cfg";
        Remove_Temp_Folder(dir);
        fs::create_directories(dir / "PROJECTS" / "Plant1" / "bin");
        fs::create_directories(dir / "MASTER");
        Write(dir / "MASTER" / "zer20958.sim", "firmware");
        Write(dir / "PROJECTS" / "Plant1" / "bin" / "bank_PG.bin", std::string(2048, '\0'));
        Write(dir / "PROJECTS" / "Plant1" / "bin" / "bank_Polls.bin", "");
        // Each tool name is a copy of the recorder program, so whichever tool the window starts
        // writes its command line to the file named by ARG_RECORDER_OUT.
        for (const char* tool : {"CAN_20958_Update.exe", "USB_20958_Update.exe"})
            fs::copy_file(ARG_RECORDER, dir / tool);
        Program_State s;
        Apply_Setting_Defaults(s);
        s.Conf_Name = "Plant1";
        Save_Setting((dir / "Struttor.xml").string(), s);
        Set_Environment("ARG_RECORDER_OUT", (dir / "line.txt").string());
        Start();
        boot = main_window->FBoot;
        // The port boxes then list COM3, COM4 and COM12 on any machine, so a case's port index 0,
        // 1 or 2 selects one of these.
        boot->Enum_Ports = [] {
            return std::vector<Port_Entry>{Com_Port_Entry(3, nullptr), Com_Port_Entry(4, nullptr),
                                           Com_Port_Entry(12, nullptr)};
        };
    }
    void TearDown() override
    {
        // Unset so that tools started by later tests write nowhere in this folder.
        Unset_Environment("ARG_RECORDER_OUT");
        Ui_Test::TearDown();
    }
    // The whole command line the started tool got, as it recorded it.
    std::string Started_With()
    {
        // Takes the text after "WHOLE=" up to the end of that line, or empty when the marker is
        // absent, for example because no tool ran. For "WHOLE=abc\n", at is 0 and substr(6, 9 - 0
        // - 6) gives "abc".
        const std::string all = Read(dir / "line.txt");
        const auto at = all.find("WHOLE=");
        return at == std::string::npos ? std::string() : all.substr(at + 6, all.find('\n', at) - at - 6);
    }
    TFBoot* boot = nullptr;
};
}

TEST_F(Update_Window_Windows, Tools_Get_The_Parameter_String_Byte_For_Byte)
{
    ASSERT_EQ(app.state.Conf_Dir, "C:\\Tools\\Cfg\\PROJECTS\\Plant1");
    const std::string files = R"("C:\Tools\Cfg\MASTER\zer20958.sim" "C:\Tools\Cfg\PROJECTS\Plant1\bin\")";
    // Per case: the form type, indices into the port, baud and option boxes, and the read-back
    // box. For example, form type 3 with port index 1 starts the CAN tool on COM4, while form type
    // 2 starts the USB tool with the \\.\COM3 form.
    const struct {
        int form_type, port, baud, option;
        bool read_back;
        const char *tool, *parameters;
    } cases[] = {
        {2, 0, 0, 0, true, "USB_20958_Update.exe", R"(\\.\COM3 FW FR PW PR )"},
        {3, 1, 0, 2, false, "CAN_20958_Update.exe", "COM4 0 NO NO PW NO "},
        {3, 2, 8, 1, true, "CAN_20958_Update.exe", "COM12 8 FW FR NO NO "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        boot->Form_Type = c.form_type;
        // Clears the result left by the previous case before the window is shown again.
        boot->setResult(-1);
        boot->show();
        // Lets the window finish handling its show before the boxes are set.
        QApplication::processEvents();
        QComboBox* ports = c.form_type == 3 ? boot->CB_CAN_COM_Port : boot->CB_COM_Port;
        ports->setCurrentIndex(c.port);
        boot->CB_CAN_Baud->setCurrentIndex(c.baud);
        boot->CB_Update_Options->setCurrentIndex(c.option);
        boot->CB_Update_Option_Read_Back->setChecked(c.read_back);
        // Removes the previous case's record, so a tool that does not start yields an empty line
        // instead of a stale match.
        fs::remove(dir / "line.txt");
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
        EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join("\n").toStdString();
        // Expected: the quoted tool path, one space, the parameters (which end in a space), then
        // the two quoted file paths.
        EXPECT_EQ(Started_With(), std::string("\"C:\\Tools\\Cfg\\") + c.tool + "\" " + c.parameters + files);
        boot->hide();
    }
}
