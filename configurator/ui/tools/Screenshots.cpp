// Writes the README's pictures of the windows: struttor_screenshots OUT_DIR
// Renders each window off screen in a throw-away workspace beside a copy of the shipped
// LANGUAGE folder, so the pictures show what a first-time user sees: in English, then in
// Italiano (the same names with "_Italiano").
#include "Guarded_Application.h"
#include "UStruttoreFirmWare.h"
#include "UBoot.h"
#include "UCOB_Request_824.h"
#include "UCOB_Setting_824.h"
#include "UParGen.h"
#include "USoftOptions.h"

#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

// Returns 0 when every picture was saved, 1 when any save failed, and 2 when not given exactly one
// argument, the output folder.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: struttor_screenshots OUT_DIR\n";
        return 2;
    }
    // Off screen on a desktop-sized screen (the plain offscreen one is 800 pixels wide), so
    // that windows that grow to show their contents are pictured as a user sees them.
    QTemporaryDir work;
    // The screen file, the project, the language copy and the settings all go under this temporary
    // folder, which QTemporaryDir removes again when main returns.
    const fs::path dir = work.path().toStdString();
    // A 1920 by 1080 screen at 96 dpi and a device pixel ratio of 1, so one picture pixel is one
    // window pixel.
    std::ofstream(dir / "screen.json") << R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920,)"
                                          R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
    // Set before the application object is built so that it starts on the offscreen platform with
    // this screen file.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + (dir / "screen.json").string()).c_str());
    // The application is built before the copy below because applicationDirPath needs it.
    Guarded_Application app(argc, argv, QStringLiteral("Struttor"), QStringLiteral("struttor"));
    // The folder is named "Plant A" to match the last project written into Struttor.xml.
    fs::create_directories(dir / "PROJECTS" / "Plant A" / "bin");
    // The LANGUAGE folder beside the executable is copied with everything in it;
    // std::filesystem::copy throws if it cannot be copied, and the program ends before any picture
    // is taken.
    fs::copy(fs::path(QCoreApplication::applicationDirPath().toStdString()) / "LANGUAGE", dir / "LANGUAGE",
             fs::copy_options::recursive);
    std::ofstream(dir / "Struttor.xml") << "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                                           "</Conf_Settings>";
    // A realistic configuration for the editor windows.
    const fs::path conf = dir / "PROJECTS" / "Plant A";
    // ParGen.xml holds the general parameters, with the same version comment after the root
    // element as the two request files.
    std::ofstream(conf / "ParGen.xml")
        << "<General_Parameter><CAN_Baud>6</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>1000</CAN_COB_Time>"
           "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>1</CAN_NB_HB>"
           "<CAN_Data_HB>05</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita><Time_Out>500</Time_Out>"
           "<Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->";
    // var.xml has four rows. The last one uses a 29-bit identifier (CAN_Type 1) with CycTime 0 and
    // Max_Error 0.
    std::ofstream(conf / "var.xml")
        << "<COB_Request>"
           "<row COB=\"0x181\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"0\" Type=\"2\" Quantity=\"4\" CycTime=\"1000\" Max_Error=\"3\" Mnemonic=\"Boiler temperatures\"/>"
           "<row COB=\"0x182\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"100\" Type=\"3\" Quantity=\"2\" CycTime=\"500\" Max_Error=\"3\" Mnemonic=\"Pump flow\"/>"
           "<row COB=\"0x183\" CAN_Type=\"0\" ID_Modbus=\"2\" Address_Word=\"0\" Type=\"0\" Quantity=\"16\" CycTime=\"200\" Max_Error=\"5\" Mnemonic=\"Valve states\"/>"
           "<row COB=\"0x18FF0001\" CAN_Type=\"1\" ID_Modbus=\"3\" Address_Word=\"40\" Type=\"1\" Quantity=\"8\" CycTime=\"0\" Max_Error=\"0\" Mnemonic=\"Alarms (on request)\"/>"
           "</COB_Request><!--SW_VERSION = 2.000-->";
    // var2.xml has rows without CycTime or Max_Error.
    std::ofstream(conf / "var2.xml")
        << "<COB_Request>"
           "<row COB=\"0x201\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"16\" Type=\"1\" Quantity=\"2\" Mnemonic=\"Set points\"/>"
           "<row COB=\"0x202\" CAN_Type=\"0\" ID_Modbus=\"2\" Address_Word=\"0\" Type=\"0\" Quantity=\"1\" Mnemonic=\"Pump on/off\"/>"
           "</COB_Request><!--SW_VERSION = 2.000-->";

    App_Context context;
    TFStruttoreFirmWare main_window(context, dir.string());
    // Create_Windows runs before FBoot and the other child windows are used below.
    main_window.Create_Windows();
    main_window.show();
    TFBoot* boot = main_window.FBoot;
    // The port list is replaced so the update windows always show the same two ports, whatever the
    // machine has. The first is a USB adapter with a long display name and a stable by-id path;
    // the second is a plain serial port.
    boot->Enum_Ports = [] {
        Port_Entry adapter = Plain_Port("ttyUSB0");
        adapter.display = "ttyUSB0 \u2014 FT232R USB UART (A50285BI)";
        adapter.stable = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        adapter.usb = true;
        return std::vector<Port_Entry>{adapter, Plain_Port("ttyS0")};
    };
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // Every picture in the language the windows show, named with `suffix`.
    auto take_pictures = [&](const QString& suffix) {
        // Pending events are handled before each grab so that the window has been laid out and
        // painted. The result is false when the PNG cannot be written.
        auto save = [&](QWidget* window, const QString& name) {
            QCoreApplication::processEvents();
            return window->grab().save(out + "/" + name + suffix + ".png");
        };
        // Each later step puts save before "&& ok", so a failed picture does not stop the ones
        // after it.
        bool ok = save(&main_window, "Struttor_Main");
        TFSoftOptions* options = main_window.FSoftOptions;
        options->show();
        ok = save(options, "Struttor_Options") && ok;
        // The options window's tab widget moves to its second page for the connection picture.
        options->PC_Options->setCurrentIndex(1);
        ok = save(options, "Struttor_Options_Connection") && ok;
        options->hide();
        const std::pair<QDialog*, const char*> editors[] = {
            {main_window.FParGen, "Struttor_ParGen"},
            {main_window.FCOB_Request_824, "Struttor_COB_Request"},
            {main_window.FCOB_Setting_824, "Struttor_COB_Setting"},
        };
        // Each editor is shown only for its own picture and hidden again, so no two are open at
        // once.
        for (const auto& [window, name] : editors) {
            window->show();
            ok = save(window, name) && ok;
            window->hide();
        }
        // Form_Type 3 gives the picture named Update_CAN and 2 the one named Update_USB; it is set
        // before show so the window opens in that form.
        for (const auto& [form_type, name] : {std::pair{3, "Struttor_Update_CAN"}, std::pair{2, "Struttor_Update_USB"}}) {
            boot->Form_Type = form_type;
            boot->show();
            ok = save(boot, name) && ok;
            boot->hide();
        }
        return ok;
    };
    // The first pass has an empty suffix, so these pictures carry the bare names.
    bool ok = take_pictures("");
    // The same windows after a switch to Italiano, as the options window makes it.
    std::string language = "Italiano";
    // The catalogue is rebuilt and the language recorded before Change_Language, so the windows
    // retranslate from the new texts.
    Rebuild_Catalogue(context.catalogue, Language_Dirs(context.state), language);
    context.Texts_Language = language;
    main_window.Change_Language();
    // The second pass is named with "_Italiano".
    ok = take_pictures("_" + QString::fromStdString(language)) && ok;
    if (!ok)
        std::cerr << "struttor_screenshots: cannot write the pictures into " << argv[1] << "\n";
    return ok ? 0 : 1;
}
