/*
 * Drives the main window through the Ui_Test fixture: start-up in an empty or prepared workspace,
 * the fixed layout, the refusal of steps without a configuration, creating and opening
 * configurations, the limits on what the settings file can point to, and writing settings at
 * close. Save_State writes a settings file before Start reads it. The fake records errors,
 * questions and opened links and plays back queued answers, and Modal_Guard or On_Modal catch
 * windows that would otherwise block the test.
 */
#include "Ui_Fixture.h"

#include "Settings_File.h"
#include "Test_Support.h"
#include "UBoot.h"
#include "UNew_Project.h"
#include "UOpenConf.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// Writes Struttor.xml in dir with the defaults and only the configuration name set, in the form
// the program reads at start.
void Save_State(const fs::path& dir, const std::string& conf_name)
{
    Program_State s;
    Apply_Setting_Defaults(s);
    s.Conf_Name = conf_name;
    Save_Setting((dir / "Struttor.xml").string(), s);
}

} // namespace

TEST_F(Ui_Test, First_Start_In_An_Empty_Folder)
{
    // Nothing is prepared, so Start must create the three folders itself and show the
    // no-configuration texts.
    Start();
    for (const char* f : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(fs::is_directory(dir / f)) << f;
    EXPECT_EQ(main_window->windowTitle(), "Vardelo - Configurator DU20958 - CAN / Modbus Master ");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_SW_Code")->text(), "DU20958");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_SW_Desc")->text(), "CAN / Modbus Master - Converter");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf")->text(), "None Configuration Opened ");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf_L2")->text(), "Use Step1 to open or create new configuration");
    EXPECT_EQ(Find<QPushButton>(main_window.get(), "Btn_New")->text(), "New Configuration");
    // isVisibleTo the main window tests a widget's own visibility whether or not the window is on
    // screen, so hidden steps are caught without showing the window.
    EXPECT_FALSE(Find<QPushButton>(main_window.get(), "Btn_Set_Groups")->isVisibleTo(main_window.get()));
    EXPECT_FALSE(Find<QLabel>(main_window.get(), "L_Step_6")->isVisibleTo(main_window.get()));
    EXPECT_FALSE(Find<QLabel>(main_window.get(), "LL_Update")->isVisibleTo(main_window.get()));
    EXPECT_EQ(main_window->size(), QSize(694, 440));
    // The update timer stays off when nothing is open.
    EXPECT_FALSE(main_window->Timer_Update()->isActive());
    EXPECT_EQ(app.state.Language, "English");
}

TEST_F(Ui_Test, First_Start_Follows_The_System_Language)
{
    // Only entry STR17 is given. Start picks Italiano because the system locale is it_IT and a
    // file of that name exists, and the one translated button proves the file was applied.
    fs::create_directories(dir / "LANGUAGE");
    Write(dir / "LANGUAGE" / "Italiano.lng", "STR17 = Nuova configurazione\n");
    app.System_Locale = "it_IT";
    Start();
    EXPECT_EQ(app.state.Language, "Italiano");
    EXPECT_EQ(Find<QPushButton>(main_window.get(), "Btn_New")->text(), "Nuova configurazione");
}

// Without its program the USB step is not offered, and its tooltip says what is missing;
// once the program is there the step is offered as usual.
TEST_F(Ui_Test, Update_Device_USB_Only_With_Its_Program)
{
    // A configuration is active, so the missing USB tool is the only reason left for the button to
    // be disabled.
    fs::create_directories(dir / "PROJECTS" / "P");
    Save_State(dir, "P");
    Start();
    auto* usb = Find<QPushButton>(main_window.get(), "Btn_CreateBin_USB");
    EXPECT_FALSE(usb->isEnabled());
    EXPECT_EQ(usb->toolTip().toStdString(),
              "Not available: the USB update program is not installed: " + (dir / Executable_Name(USB_Update_Tool)).string());
    // Modal_Guard lists the windows opened during the click. None must open and no image appears
    // in bin, so the disabled button neither compiles nor starts an update.
    Modal_Guard guard;
    QTest::mouseClick(usb, Qt::LeftButton);
    EXPECT_TRUE(guard.opened.isEmpty());
    EXPECT_FALSE(fs::exists(dir / "PROJECTS" / "P" / "bin" / "bank_PG.bin")); // nothing compiled either

    Install_USB_Tool();
    // Called by hand so the window checks the tools again after the program has been installed.
    main_window->Check_Update_Tools();
    EXPECT_TRUE(usb->isEnabled());
    EXPECT_EQ(usb->toolTip(), "Update the actual Firmware and/or Configuration in the device");
    // The CAN button is enabled as well.
    EXPECT_TRUE(Find<QPushButton>(main_window.get(), "Btn_CreateBin")->isEnabled());
}

TEST_F(Ui_Test, Main_Window_Layout_As_Laid_Out)
{
    Start();
    struct Place {
        const char* name;
        // A zero width means only the position is checked.
        int left, top, width, height; // width/height 0: not fixed
    };
    const Place places[] = {
        {"L_SW_Code", 16, 8, 0, 0},         {"L_SW_Desc", 16, 42, 0, 0},
        {"Btn_Info", 516, 8, 50, 50},       {"Btn_Opz", 574, 8, 50, 50},
        {"Btn_Close", 632, 8, 50, 50},      {"LL_Update", 215, 19, 0, 0},
        {"L_Begin", 16, 84, 0, 0},          {"P_Conf", 80, 70, 0, 0},
        {"L_Name_Conf", 87, 75, 0, 0},      {"L_Name_Conf_L2", 87, 88, 0, 0},
        {"Btn_New", 80, 112, 170, 36},      {"Btn_Open", 258, 112, 170, 36},
        {"Btn_Prm_Gen", 80, 156, 170, 36},  {"Btn_COB_Request", 80, 200, 170, 36},
        {"Btn_COB_Setting", 80, 244, 170, 36}, {"Btn_CreateBin", 80, 288, 170, 36},
        {"Btn_CreateBin_USB", 258, 288, 170, 36},
        {"L_Step_1", 16, 128, 0, 0},        {"L_Step_5", 16, 304, 0, 0},
        {"L_Vardelo", 565, 304, 0, 0},      {"Bevel1", 10, 339, 674, 1},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        const QWidget* w = main_window->findChild<QWidget*>(p.name);
        ASSERT_NE(w, nullptr);
        // geometry() gives the position within the parent widget, compared against the table's
        // left and top.
        const QRect g = w->geometry();
        EXPECT_EQ(g.topLeft(), QPoint(p.left, p.top));
        if (p.width) {
            EXPECT_EQ(g.size(), QSize(p.width, p.height));
        }
    }
    // Fixed border with only a close box.
    const Qt::WindowFlags flags = main_window->windowFlags();
    // Custom hints with only the close button give the fixed frame with no minimise or maximise
    // box.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(Ui_Test, Settings_Naming_An_Existing_Or_Deleted_Configuration)
{
    fs::create_directories(dir / "PROJECTS" / "Plant A");
    Save_State(dir, "Plant A");
    Start();
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf")->text(), "Opened Configuration of the Converter : ");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf_L2")->text(), "Plant A");
    // The file paths of the configuration are derived from its folder.
    EXPECT_EQ(app.state.Var_File, (dir / "PROJECTS" / "Plant A" / "var.xml").string());
    // The first window is destroyed before the folder is deleted, so the second start sees a
    // settings file naming a folder that is gone.
    main_window.reset();

    fs::remove_all(dir / "PROJECTS" / "Plant A");
    App_Context fresh;
    // A second window over the same workspace with a fresh context, so nothing carries over from
    // the first start.
    TFStruttoreFirmWare w(fresh, dir.string());
    w.Create_Windows();
    EXPECT_EQ(w.findChild<QLabel*>("L_Name_Conf")->text(), "None Configuration Opened ");
    EXPECT_TRUE(w.close());
    Program_State saved;
    Read_Settings((dir / "Struttor.xml").string(), saved);
    // Closing writes the settings but keeps the missing configuration's name rather than clearing
    // it.
    EXPECT_EQ(saved.Conf_Name, "Plant A");
}

TEST_F(Ui_Test, Steps_2_To_5_Refused_Without_A_Configuration)
{
    // The tool is installed so the USB button is enabled and its click reaches the configuration
    // check.
    Install_USB_Tool();
    Start();
    Modal_Guard guard;
    for (const char* b : {"Btn_Prm_Gen", "Btn_COB_Request", "Btn_COB_Setting", "Btn_CreateBin", "Btn_CreateBin_USB"})
        QTest::mouseClick(Find<QPushButton>(main_window.get(), b), Qt::LeftButton);
    // Each of the five clicks gives one error, and none of them opens a window.
    EXPECT_EQ(fake.errors, QStringList(5, "Project not valid"));
    EXPECT_TRUE(guard.opened.isEmpty()) << guard.opened.join(",").toStdString();
}

TEST_F(Ui_Test, Steps_Open_Their_Windows_With_A_Configuration)
{
    fs::create_directories(dir / "PROJECTS" / "P");
    Save_State(dir, "P");
    Install_USB_Tool();
    Start();
    Modal_Guard guard;
    for (const char* b : {"Btn_Prm_Gen", "Btn_COB_Request", "Btn_COB_Setting", "Btn_Info"})
        QTest::mouseClick(Find<QPushButton>(main_window.get(), b), Qt::LeftButton);
    // Each step button opens its own window, in the order clicked.
    EXPECT_EQ(guard.opened, (QStringList{"FParGen", "FCOB_Request_824", "FCOB_Setting_824", "FAbout"}));
    EXPECT_TRUE(fake.errors.isEmpty());

    // Both update buttons use the one FBoot window and set its Form_Type and title: 2 for USB, 3
    // for CAN.
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin_USB"), Qt::LeftButton);
    EXPECT_EQ(main_window->FBoot->Form_Type, 2);
    EXPECT_EQ(main_window->FBoot->windowTitle(), "Update Device by USB");
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin"), Qt::LeftButton);
    EXPECT_EQ(main_window->FBoot->Form_Type, 3);
    EXPECT_EQ(main_window->FBoot->windowTitle(), "Update Device by CAN");
}

// "Update Device" and "Update Device USB" compile the same files: a value the device would not
// get as the file holds it is named, with its file, row and field, and nothing is written
// unless the user says so.
TEST_F(Ui_Test, Update_Asks_Before_It_Compiles_Values_That_Do_Not_Fit)
{
    const fs::path conf = dir / "PROJECTS" / "P";
    fs::create_directories(conf / "bin");
    // A single COB_Request row whose ID_Modbus, 999, is outside the range the device accepts. The
    // expected question names the file, row, field and the value the image gets.
    Write(conf / "var.xml", "<COB_Request><row COB=\"0x181\" CAN_Type=\"0\" ID_Modbus=\"999\" Address_Word=\"0\" "
                            "Type=\"2\" Quantity=\"4\" CycTime=\"1000\" Max_Error=\"3\" Mnemonic=\"\"/></COB_Request>");
    Save_State(dir, "P");
    Install_USB_Tool();
    Start();
    Modal_Guard guard;
    const QString question =
        "Values in the files of this configuration do not fit the device; the images get other values:\n\n"
        "var.xml, row 1, ID_Modbus \"999\": Address Device must be between 1 and 247; the image gets 231\n\n"
        "Update the device all the same?";
    for (const char* button : {"Btn_CreateBin", "Btn_CreateBin_USB"}) {
        SCOPED_TRACE(button);
        fake.questions.clear();
        // Answering no must leave bin empty and open no window, for each of the two buttons.
        fake.answers = {false};
        QTest::mouseClick(Find<QPushButton>(main_window.get(), button), Qt::LeftButton);
        EXPECT_EQ(fake.questions, QStringList{question});
        EXPECT_TRUE(fs::is_empty(conf / "bin"));
        EXPECT_TRUE(guard.opened.isEmpty()) << guard.opened.join(",").toStdString();
    }
    // With yes, the CAN button compiles and opens FBoot. bank_Polls.bin is 32 bytes with the
    // stated 231 at offset 8.
    fake.answers = {true};
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_CreateBin"), Qt::LeftButton);
    EXPECT_EQ(guard.opened, QStringList{"FBoot"});
    const std::string polls = Read(conf / "bin" / "bank_Polls.bin");
    ASSERT_EQ(polls.size(), 32u);
    EXPECT_EQ(static_cast<unsigned char>(polls[8]), 231);   // the bytes it always compiled to
    EXPECT_TRUE(fake.errors.isEmpty());
}

TEST_F(Ui_Test, New_Configuration_Cancelled_Refused_And_Confirmed)
{
    fs::create_directories(dir / "PROJECTS" / "Old");
    Start();
    // The handler types a name and then cancels, so no folder is made and no configuration opens.
    On_Modal([](QWidget* m) {
        auto* w = qobject_cast<TFNew_Project*>(m);
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w->E_New_Proj, "Ignored");
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_New"), Qt::LeftButton);
    EXPECT_EQ(app.state.Conf_Dir, "");
    EXPECT_FALSE(fs::exists(dir / "PROJECTS" / "Ignored"));
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf")->text(), "None Configuration Opened ");

    QStringList errors_while_open;
    bool still_open = false;
    // Within one showing, five entries are each refused and leave the window open: OK with an
    // empty name, Return with an existing name, a path out of PROJECTS, a leading dot and a
    // direction override. Enter with a valid name then accepts.
    On_Modal([&](QWidget* m) {
        auto* w = qobject_cast<TFNew_Project*>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->E_New_Proj->text(), ""); // emptied at every showing
        EXPECT_EQ(w->size(), QSize(331, 162));
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        QTest::keyClicks(w->E_New_Proj, "Old");
        QTest::keyClick(w->E_New_Proj, Qt::Key_Return);
        w->E_New_Proj->setText("../Escape");
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        // Names that no list would show, or that show as another text.
        w->E_New_Proj->setText(".hidden");
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        w->E_New_Proj->setText("pay\u202Egnp.exe");
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        // Errors and visibility are copied before the last accept, so they reflect only the
        // refusals.
        errors_while_open = fake.errors;
        still_open = w->isVisible();
        w->E_New_Proj->setText("Plant B");
        QTest::keyClick(w->E_New_Proj, Qt::Key_Enter);
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_New"), Qt::LeftButton);
    EXPECT_TRUE(still_open);
    EXPECT_EQ(errors_while_open,
              (QStringList{"Error! Name Project is not valid",
                           "Error! Name project is not valid because directory already exists",
                           "Error! Name project is not valid",
                           "Error! Name project is not valid: a name that begins with a dot is hidden and would not be listed",
                           "Error! Name project is not valid: it holds a character that changes the direction of writing "
                           "(such as a right-to-left override)"}));
    // The name ../Escape would point beside PROJECTS, so this checks nothing was made there.
    EXPECT_FALSE(fs::exists(dir / "Escape"));
    EXPECT_FALSE(fs::exists(dir / "PROJECTS" / ".hidden"));
    EXPECT_TRUE(fs::is_directory(dir / "PROJECTS" / "Plant B" / "bin"));
    EXPECT_EQ(app.state.Conf_Name, "Plant B");
    // Creating a configuration also opens it and derives its file paths.
    EXPECT_EQ(app.state.ParGen_File, (dir / "PROJECTS" / "Plant B" / "ParGen.xml").string());
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf")->text(), "Opened Configuration of the Converter : ");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf_L2")->text(), "Plant B");
}

TEST_F(Ui_Test, Open_Another_Configuration)
{
    // .hidden is left out of the list, and the other names keep their case.
    for (const char* d : {"alpha", "Beta", "GAMMA", ".hidden"})
        fs::create_directories(dir / "PROJECTS" / d);
    Save_State(dir, "gamma"); // differs from the folder only in case: not active on this file system
    fs::create_directories(dir / "PROJECTS" / "gamma");
    Start();
    QStringList listed;
    QString preselected;
    On_Modal([&](QWidget* m) {
        auto* w = qobject_cast<TFOpenConf*>(m);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->ListBox1->count(); ++i)
            listed << w->ListBox1->item(i)->text();
        // Read before the row changes; row 1 is Beta in the listed order, which sorts ignoring
        // case with GAMMA before gamma.
        preselected = w->ListBox1->currentItem()->text();
        w->ListBox1->setCurrentRow(1);
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Open"), Qt::LeftButton);
    // The listed order sorts names ignoring case and places GAMMA before gamma.
    EXPECT_EQ(listed, (QStringList{"alpha", "Beta", "GAMMA", "gamma"}));
    EXPECT_EQ(preselected, "GAMMA"); // the first match ignoring case
    EXPECT_EQ(app.state.Conf_Name, "Beta");
    EXPECT_EQ(app.state.Conf_Dir, (dir / "PROJECTS" / "Beta").string());
    EXPECT_EQ(app.state.Var2_File, (dir / "PROJECTS" / "Beta" / "var2.xml").string());
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf_L2")->text(), "Beta");

    // Cancel changes nothing; the active configuration is preselected next time.
    On_Modal([&](QWidget* m) {
        auto* w = qobject_cast<TFOpenConf*>(m);
        preselected = w->ListBox1->currentItem()->text();
        // Row 0 is chosen and then cancelled, so the active configuration must stay Beta.
        w->ListBox1->setCurrentRow(0);
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Open"), Qt::LeftButton);
    EXPECT_EQ(preselected, "Beta");
    EXPECT_EQ(app.state.Conf_Name, "Beta");
}

TEST_F(Ui_Test, Open_On_An_Empty_List_Opens_Nothing)
{
    Start();
    // With no configurations, OK with nothing selected must not open anything.
    On_Modal([](QWidget* m) { QTest::mouseClick(qobject_cast<TFOpenConf*>(m)->Btn_OK, Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Open"), Qt::LeftButton);
    EXPECT_EQ(app.state.Conf_Dir, "");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf")->text(), "None Configuration Opened ");
}

// A settings file from elsewhere naming folders outside the workspace: nothing outside is
// opened, applied or written.
TEST_F(Ui_Test, Settings_Cannot_Lead_Outside_The_Workspace)
{
    // program is the workspace and outside sits beside it. ../../outside/y from PROJECTS and
    // ../../outside/evil from LANGUAGE both point out of the workspace.
    const fs::path program = dir / "program", outside = dir / "outside";
    fs::create_directories(outside / "y" / "bin");
    fs::create_directories(program / "LANGUAGE");
    Write(outside / "evil.lng", "STR0 = evil\nSTR9 = evil\n");
    Program_State s;
    Apply_Setting_Defaults(s);
    s.Conf_Name = "../../outside/y";
    s.Language = "../../outside/evil";
    Save_Setting((program / "Struttor.xml").string(), s);

    App_Context context;
    TFStruttoreFirmWare w(context, program.string());
    w.Create_Windows();
    // Both names are refused: no configuration is active and the language falls back to English.
    EXPECT_EQ(context.state.Conf_Dir, "");
    EXPECT_EQ(context.state.Language, "English");
    EXPECT_EQ(w.findChild<QLabel*>("L_Name_Conf")->text(), "None Configuration Opened ");
    // The update step then reports no project and writes nothing into the outside bin folder.
    QTest::mouseClick(w.findChild<QPushButton*>("Btn_CreateBin"), Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_EQ(fake.errors[0], "Project not valid");
    EXPECT_TRUE(fs::is_empty(outside / "y" / "bin"));
}

// A language file that cannot be read is skipped at start-up, and the window says why.
TEST_F(Ui_Test, Start_Up_Says_Why_A_Language_File_Was_Skipped)
{
    fs::create_directories(dir / "LANGUAGE");
    // A FIFO is a path that exists but is no regular file; the test skips where none can be made.
    if (!Make_Fifo(dir / "LANGUAGE" / "Deutsch.lng")) GTEST_SKIP() << "this system has no FIFO";
    Program_State s;
    Apply_Setting_Defaults(s);
    s.Language = "Deutsch";
    Save_Setting((dir / "Struttor.xml").string(), s);
    Start();
    // The error waits for the event loop and reaches the fake only after processEvents.
    EXPECT_TRUE(fake.errors.isEmpty());   // not before the window is up
    QApplication::processEvents();
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(QString::fromStdString((dir / "LANGUAGE" / "Deutsch.lng").string() +
                                                               "\": it is not a regular file")))
        << fake.errors[0].toStdString();
    // The skipped file leaves the English texts in place.
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Begin")->text(), "Begin");
}

TEST_F(Ui_Test, Closing_Writes_The_Settings)
{
    Start();
    // Changed in memory after start, so only writing at close can put this value in the file.
    app.state.Conf_Name = "Remembered";
    EXPECT_TRUE(main_window->close());
    Program_State saved;
    Read_Settings((dir / "Struttor.xml").string(), saved);
    EXPECT_EQ(saved.Conf_Name, "Remembered");
}

// A settings file that cannot be written: the first close shows why and keeps the window,
// the second one closes it; a read-only file is never replaced.
TEST_F(Ui_Test, Settings_That_Cannot_Be_Written_Show_The_Error_Once_And_Let_The_Window_Close)
{
    const fs::path settings = dir / "Struttor.xml";
    // Two ways the settings file cannot be written, each with a word the error must contain.
    const struct {
        const char* name;
        std::function<void()> prepare;
        const char* reason;
    } cases[] = {
        {"read-only file",
         [&] {
             Save_State(dir, "Kept");
             // Read-only for everyone; the content must stay as it was.
             fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "read-only"},
        {"a folder in its place", [&] { fs::create_directories(settings / "in the way"); }, "Struttor.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(settings);
        c.prepare();
        // before stays empty for the folder case, so the content check below runs only for the
        // read-only file.
        const std::string before = fs::is_regular_file(settings) ? Read(settings) : "";
        fake.errors.clear();
        App_Context fresh;
        TFStruttoreFirmWare w(fresh, dir.string());
        w.Create_Windows();
        w.show();
        fresh.state.Conf_Name = "Changed";
        // The first close fails and keeps the window. Its single error names the path, the reason
        // and that closing again works.
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.isVisible());
        ASSERT_EQ(fake.errors.size(), 1);
        EXPECT_TRUE(fake.errors[0].contains(QString::fromStdString(settings.string()))) << fake.errors[0].toStdString();
        EXPECT_TRUE(fake.errors[0].contains(c.reason)) << fake.errors[0].toStdString();
        EXPECT_TRUE(fake.errors[0].contains("Close the window again")) << fake.errors[0].toStdString();
        // The second close succeeds without raising another error.
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(fake.errors.size(), 1);
        if (!before.empty()) {
            EXPECT_EQ(Read(settings), before);
        }
        // Gives write permission back so remove_all in the next round and the temporary folder's
        // cleanup can delete it.
        fs::permissions(settings, fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST_F(Ui_Test, Links_Open_The_Maker_Pages)
{
    // The site override steers every link to a test host, and fake.urls records opened links
    // instead of starting a browser.
    qputenv("STRUTTOR_SITE", "http://example.invalid");
    Start();
    QTest::mouseClick(Find<QLabel>(main_window.get(), "L_Vardelo"), Qt::LeftButton);
    QStringList about_labels, workspace_paths;
    On_Modal([&](QWidget* m) {
        EXPECT_EQ(m->windowTitle(), "About...");
        EXPECT_EQ(m->size(), QSize(406, 184));
        for (const char* name : {"Label1", "Label2", "Label9", "Label10", "Label12"})
            about_labels << m->findChild<QLabel*>(name)->text();
        // The workspace in use, so the user can find their files; the full path also as tool tip.
        for (const char* name : {"L_Workspace", "L_Settings_File"}) {
            const QLabel* l = m->findChild<QLabel*>(name);
            EXPECT_TRUE(l->isVisible()) << name;
            workspace_paths << l->toolTip();
            // A long path may be shortened in the label, so the full text is required only when
            // the tooltip fits in the label's width.
            if (l->fontMetrics().horizontalAdvance(l->toolTip()) <= l->width()) {
                EXPECT_EQ(l->text(), l->toolTip()) << name;
            }
        }
        // Together with the earlier L_Vardelo click, three links are recorded, each the home page
        // built on the override.
        QTest::mouseClick(m->findChild<QLabel*>("Image2"), Qt::LeftButton);
        QTest::mouseClick(m->findChild<QLabel*>("Label4"), Qt::LeftButton);
        QTest::mouseClick(m->findChild<QPushButton*>("LbButton1"), Qt::LeftButton);
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Info"), Qt::LeftButton);
    EXPECT_EQ(about_labels, (QStringList{"Software Struttor ", "CAN / Modbus Master - Converter", "DU20958", "2.000",
                                         "RO20958"}));
    EXPECT_EQ(workspace_paths, (QStringList{QString::fromStdString(dir.string()),
                                            QString::fromStdString((dir / "Struttor.xml").string())}));
    EXPECT_EQ(fake.urls, QStringList(3, "http://example.invalid/HOME/default.asp?frompg=DU20958"));
    // Removes the variable so later tests use the default site.
    qunsetenv("STRUTTOR_SITE");
}
