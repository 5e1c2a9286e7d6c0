/*
 * Tests of the options window, each opened from the main window's Btn_Opz button through
 * With_Options, which hands the window to a test lambda while it is shown modally. They check that
 * OK applies the settings to app.state, writes Struttor.xml at once and starts or stops the update
 * timer, and that Cancel leaves state and disk as they were. Language files in the LANGUAGE folder
 * fill a list of labels and images, six to a page; picking one asks first and retranslates the
 * open windows, but only OK stores it.
 */
#include "Ui_Fixture.h"

#include "Settings_File.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UCOB_Request_824.h"
#include "UParGen.h"
#include "USoftOptions.h"
#include "Window_Parts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace fs = std::filesystem;

namespace {

const char* Bmp_1x1 = "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0"
                      "\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0\0\0\xff\0";

} // namespace

class Options_Test : public Ui_Test {
protected:
    TFSoftOptions* options() { return main_window->FSoftOptions; }

    // Opens the options window, runs `act` in it, and returns what the main window's click did.
    void With_Options(std::function<void(TFSoftOptions*)> act)
    {
        // The handler is registered before the click, because the click shows the window and this
        // handler is what runs while it is up.
        On_Modal([act](QWidget* m) {
            auto* w = qobject_cast<TFSoftOptions*>(m);
            // ASSERT_NE returns only from this lambda, so on failure act is skipped.
            ASSERT_NE(w, nullptr);
            act(w);
            // Tests that close the window with OK or Cancel leave nothing to do here; one that
            // only reads state gets the window rejected, so that the main window's click can
            // return.
            if (w->isVisible())
                w->reject();
        });
        QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Opz"), Qt::LeftButton);
    }
};

TEST_F(Options_Test, Ok_Writes_Settings_At_Once_And_Arms_The_Timer)
{
    // With no settings file yet, any Struttor.xml found later can only come from the OK below.
    Start();
    ASSERT_FALSE(fs::exists(dir / "Struttor.xml"));
    // Each flag starts at the opposite of its expected value, so a lambda that never runs makes
    // the checks fail.
    bool check_enabled_before = true, check_enabled_after = false, update_enabled_before = true;
    With_Options([&](TFSoftOptions* w) {
        EXPECT_EQ(w->PC_Options->currentIndex(), 0);
        update_enabled_before = w->CB_Update->isEnabled();
        check_enabled_before = w->Btn_Check_Update->isEnabled();
        // A click inside the box, rather than setChecked, goes through the path a user's click
        // takes; enabling the connection enables CB_Update, and ticking that enables
        // Btn_Check_Update.
        QTest::mouseClick(w->CB_En_Con, Qt::LeftButton, {}, QPoint(8, 11));
        w->CB_Update->setChecked(true);
        check_enabled_after = w->Btn_Check_Update->isEnabled();
        w->CB_DoubleClick_Auto_Size->setChecked(true);
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    });
    EXPECT_FALSE(update_enabled_before);
    EXPECT_FALSE(check_enabled_before);
    EXPECT_TRUE(check_enabled_after);
    EXPECT_TRUE(app.state.Enable_Internet);
    EXPECT_TRUE(app.state.Enable_Update);
    EXPECT_TRUE(app.state.Double_Click_Auto_Size);
    // Untouched in the dialog, so it keeps its default.
    EXPECT_FALSE(app.state.Jump_Field_Tables);
    EXPECT_TRUE(main_window->Timer_Update()->isActive());
    // 60000 ms, so the update timer fires once a minute.
    EXPECT_EQ(main_window->Timer_Update()->interval(), 60000);
    Program_State saved;
    // Reading the file back shows that OK wrote to disk and did not only change app.state.
    Read_Settings((dir / "Struttor.xml").string(), saved);
    EXPECT_TRUE(saved.Enable_Internet);
    EXPECT_TRUE(saved.Enable_Update);
    EXPECT_TRUE(saved.Double_Click_Auto_Size);

    // Internet off with the update box still ticked: saved as ticked, the timer stops.
    With_Options([&](TFSoftOptions* w) {
        EXPECT_TRUE(w->CB_En_Con->isChecked());
        QTest::mouseClick(w->CB_En_Con, Qt::LeftButton, {}, QPoint(8, 11));
        EXPECT_FALSE(w->CB_Update->isEnabled());
        EXPECT_TRUE(w->CB_Update->isChecked());
        EXPECT_FALSE(w->Btn_Check_Update->isEnabled());
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    });
    EXPECT_FALSE(app.state.Enable_Internet);
    EXPECT_TRUE(app.state.Enable_Update);
    // Enable_Update is still true, yet the timer stops: it runs only while the connection is
    // enabled as well.
    EXPECT_FALSE(main_window->Timer_Update()->isActive());
}

TEST_F(Options_Test, Cancel_Changes_Nothing)
{
    Start();
    With_Options([](TFSoftOptions* w) {
        // These only change the widgets; Cancel must discard them.
        w->CB_En_Con->setChecked(true);
        w->CB_Soft_Set_Jump_Table->setChecked(true);
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(app.state.Enable_Internet);
    EXPECT_FALSE(app.state.Jump_Field_Tables);
    EXPECT_FALSE(fs::exists(dir / "Struttor.xml"));
    bool shown_ticked = true;
    // The lambda leaves the window open, so With_Options rejects it.
    With_Options([&](TFSoftOptions* w) { shown_ticked = w->CB_En_Con->isChecked(); });
    // The box shows app.state again on each opening, not what was ticked before Cancel.
    EXPECT_FALSE(shown_ticked);
}

TEST_F(Options_Test, Language_Switch_Follows_At_Once_And_Is_Saved_Only_With_Ok)
{
    fs::create_directories(dir / "LANGUAGE");
    Write(dir / "LANGUAGE" / "English.lng", "STR0 = Begin\n");
    // STR100, STR200, STR300, STR400 and STR500 are the texts the checks below find as window
    // titles.
    Write(dir / "LANGUAGE" / "Italiano.lng",
          "STR0 = Inizio\nSTR9 = \xC2\xB6Nessuna configurazione \xC2\xB6\nSTR100 = Nuova configurazione\n"
          "STR200 = Apri configurazione\nSTR300 = Opzioni\nSTR304 = \xC2\xB6Lingua: \xC2\xB6\n"
          "STR400 = Comunicazione\nSTR500 = Richieste\n");
    Write(dir / "LANGUAGE" / "Italiano.bmp", std::string(Bmp_1x1, 58));
    Start();

    QString question, sel_lang, page_text;
    // The first question is answered No.
    fake.answers = {false};
    With_Options([&](TFSoftOptions* w) {
        // Only the .lng files are listed; Italiano.bmp is not an entry.
        EXPECT_EQ(w->SL_Languages, (QStringList{"English.lng", "Italiano.lng"}));
        EXPECT_FALSE(w->I_L[0]->isVisible()); // no flag and no DefaultFlag.bmp
        // Italiano.bmp gives the second language its image.
        EXPECT_TRUE(w->I_L[1]->isVisible());
        EXPECT_TRUE(w->L_L[1]->isVisible());
        // Only two files, so the third label stays hidden.
        EXPECT_FALSE(w->L_L[2]->isVisible());
        QTest::mouseClick(w->L_L[1], Qt::LeftButton); // answered No
        // Answering No keeps the language in use.
        EXPECT_EQ(w->Language_In_Use, "English");
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    ASSERT_EQ(fake.questions.size(), 1);
    EXPECT_EQ(fake.questions[0], "Do you want to change the Language from English to Italiano?");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Begin")->text(), "Begin");

    fake.answers = {true};
    With_Options([&](TFSoftOptions* w) {
        // Clicking the image label asks the same question as clicking the text label.
        QTest::mouseClick(w->I_L[1], Qt::LeftButton); // answered Yes
        sel_lang = w->L_Sel_Lang->text();
        page_text = w->windowTitle();
        QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(sel_lang, "Lingua: Italiano");
    EXPECT_EQ(page_text, "Opzioni");
    // The texts change at once, but app.state keeps the saved language until OK.
    EXPECT_EQ(app.state.Language, "English"); // cancelled: the saved language stays
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Begin")->text(), "Inizio");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf")->text(), "Nessuna configurazione ");
    EXPECT_EQ(main_window->FNew_Project->windowTitle(), "Nuova configurazione");
    EXPECT_EQ(main_window->FOpenConf->windowTitle(), "Apri configurazione");
    EXPECT_EQ(main_window->FCOB_Request_824->windowTitle(), "Richieste");
    EXPECT_EQ(main_window->FParGen->windowTitle(), "Comunicazione");
    ASSERT_EQ(fake.questions.size(), 2);

    // The texts are in Italiano already: picking it asks nothing, and OK keeps it.
    With_Options([&](TFSoftOptions* w) {
        EXPECT_EQ(w->Language_In_Use, "English"); // every opening starts from the saved language
        QTest::mouseClick(w->L_L[1], Qt::LeftButton);
        EXPECT_EQ(w->L_Sel_Lang->text(), "Lingua: Italiano");
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    });
    // No third question was asked.
    EXPECT_EQ(fake.questions.size(), 2);
    EXPECT_EQ(app.state.Language, "Italiano");
    Program_State saved;
    // OK also writes the language to Struttor.xml.
    Read_Settings((dir / "Struttor.xml").string(), saved);
    EXPECT_EQ(saved.Language, "Italiano");
}

TEST_F(Options_Test, Seven_Languages_Page_By_Six)
{
    fs::create_directories(dir / "LANGUAGE");
    // Mixed case makes the order visible: sorted without regard to case, the second entry is "B"
    // and the seventh is "g", while a case-sensitive sort would start with B, D, F.
    for (const char* n : {"a", "B", "c", "D", "e", "F", "g"})
        Write(dir / "LANGUAGE" / (std::string(n) + ".lng"), "");
    // Languages without their own image show DefaultFlag.bmp.
    Write(dir / "LANGUAGE" / "DefaultFlag.bmp", std::string(Bmp_1x1, 58));
    Start();
    With_Options([&](TFSoftOptions* w) {
        // Seven entries at six per page give two pages.
        EXPECT_EQ(w->L_Page_Lang->text(), "Page 1 / 2");
        EXPECT_FALSE(w->Btn_Prev->isVisible());
        EXPECT_TRUE(w->Btn_Next->isVisible());
        for (int k = 0; k < 6; ++k) {
            EXPECT_TRUE(w->L_L[k]->isVisible()) << k;
            EXPECT_TRUE(w->I_L[k]->isVisible()) << k; // DefaultFlag.bmp
        }
        EXPECT_EQ(w->L_L[1]->text(), "B");
        QTest::mouseClick(w->Btn_Next, Qt::LeftButton);
        EXPECT_EQ(w->Show_Page, 2);
        EXPECT_EQ(w->L_Page_Lang->text(), "Page 2 / 2");
        EXPECT_TRUE(w->Btn_Prev->isVisible());
        EXPECT_FALSE(w->Btn_Next->isVisible());
        // The second page holds only the seventh language, in the first slot.
        EXPECT_EQ(w->L_L[0]->text(), "g");
        for (int k = 1; k < 6; ++k)
            EXPECT_FALSE(w->L_L[k]->isVisible()) << k;
        // Called directly, since the button is hidden and a click could not reach it.
        w->Btn_NextClick(w->Btn_Next); // already on the last page
        EXPECT_EQ(w->Show_Page, 2);
        QTest::mouseClick(w->Btn_Prev, Qt::LeftButton);
        EXPECT_EQ(w->Show_Page, 1);
    });
}

TEST_F(Options_Test, No_Language_File_Offers_Nothing)
{
    Start();
    With_Options([&](TFSoftOptions* w) {
        EXPECT_TRUE(w->SL_Languages.isEmpty());
        EXPECT_FALSE(w->L_L[0]->isVisible());
        EXPECT_FALSE(w->Btn_Next->isVisible());
        // Clicking a slot with an empty list must ask nothing.
        w->LangClick(1);
    });
    EXPECT_TRUE(fake.questions.isEmpty());
}
