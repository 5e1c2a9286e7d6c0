// One language everywhere: a pick shows at once in every window and in Qt's own texts (the
// translations scripts/setup installs), and picking the language in use asks nothing.
#include "Ui_Fixture.h"

#include "Dialogs.h"
#include "UBoot.h"
#include "UCOB_Request_824.h"
#include "UCOB_Setting_824.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "USoftOptions.h"
#include "Widgets.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// Fixture with the shipped language files copied into the workspace and its own Italian catalogue.
// The expected texts therefore come from the same file the program reads, not from strings typed
// into the test.
class Language_Switch_Test : public Ui_Test {
protected:
    void SetUp() override
    {
        Ui_Test::SetUp();
        fs::create_directories(dir / "LANGUAGE");
        // Copies every shipped file into LANGUAGE before Start, as in an installed workspace.
        for (const auto& e : fs::directory_iterator(SHIPPED_LANGUAGE_DIR))
            fs::copy_file(e.path(), dir / "LANGUAGE" / e.path().filename());
        // The catalogue starts from the built-in texts, then the Italiano file is applied. The
        // ASSERT stops the test if that file cannot be applied, since every It() check below would
        // be meaningless.
        italiano.Load_Builtin();
        ASSERT_TRUE(Apply_Language_File(italiano, dir / "LANGUAGE" / "Italiano.lng"));
        Start();
    }

    // Clicks the language `name` on the options window's language page, then OK.
    void Pick(const QString& name)
    {
        // The handler is registered before the click so it runs when the options window opens
        // modally. Only a visible label with exactly this text is clicked, and OK is clicked
        // either way.
        On_Modal([name](QWidget* m) {
            auto* w = qobject_cast<TFSoftOptions*>(m);
            ASSERT_NE(w, nullptr);
            for (Clickable_Label* slot : w->L_L)
                if (slot->isVisible() && slot->text() == name) QTest::mouseClick(slot, Qt::LeftButton);
            QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        });
        // The options window is opened from the main window's button, as a user would.
        QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Opz"), Qt::LeftButton);
    }

    // The buttons of a real question box, as Qt labels them.
    QStringList Question_Buttons()
    {
        // Opens a real question box through Qt_Dialogs rather than the fake, to read Qt's own
        // Yes/No labels. It then rejects the box so Confirm returns.
        QStringList texts;
        On_Modal([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            ASSERT_NE(box, nullptr);
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No}) texts << box->button(b)->text();
            box->reject();
        });
        Qt_Dialogs().Confirm(main_window.get(), "?");
        return texts;
    }

    QString Undo_Text()
    {
        // The standard context menu of a line edit carries Qt's own texts, so its first action
        // shows which Qt translation is loaded. Text after a tab, the shortcut, is dropped, and a
        // menu with no actions gives an empty string.
        std::unique_ptr<QMenu> menu(main_window->FParGen->E_CAN_HB_Time->createStandardContextMenu());
        return menu->actions().value(0) ? menu->actions()[0]->text().section('\t', 0, 0) : QString();
    }

    // Looks up an entry by its number in the fixture's catalogue.
    QString It(int entry) const { return QString::fromStdString(italiano.Get(entry)); }

    Message_Catalogue italiano;
};

TEST_F(Language_Switch_Test, Every_Window_And_Qt_Follow_The_Pick_At_Once)
{
    // The English baseline is checked first, so the later change is known to come from the pick.
    ASSERT_EQ(Question_Buttons(), (QStringList{"&Yes", "&No"}));
    ASSERT_EQ(Undo_Text(), "&Undo");

    // Queues one yes for the confirmation the pick asks.
    fake.answers = {true};
    Pick("Italiano");
    ASSERT_EQ(fake.questions, QStringList{"Do you want to change the Language from English to Italiano?"});
    EXPECT_EQ(app.state.Language, "Italiano");

    // If entry 400 were untranslated, the checks below could pass while showing English, so this
    // guard makes them prove a change.
    ASSERT_NE(It(400), "Set Communication");   // the shipped file translates what is checked here
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Begin")->text(), It(0));
    EXPECT_EQ(Find<QPushButton>(main_window.get(), "Btn_Prm_Gen")->text(), It(19));
    EXPECT_EQ(main_window->FNew_Project->windowTitle(), It(100));
    EXPECT_EQ(main_window->FOpenConf->windowTitle(), It(200));
    EXPECT_EQ(main_window->FSoftOptions->windowTitle(), It(300));
    TFParGen* pargen = main_window->FParGen;
    EXPECT_EQ(pargen->windowTitle(), It(400));
    EXPECT_EQ(Find<QLabel>(pargen, "L_CAN_HB_Time")->text(), It(408));
    EXPECT_EQ(pargen->E_CAN_HB_Time->toolTip(), It(433));
    EXPECT_EQ(pargen->Btn_Cancel->text(), It(403));
    EXPECT_EQ(main_window->FCOB_Request_824->windowTitle(), It(500));
    EXPECT_EQ(main_window->FCOB_Request_824->sga->horizontalHeaderItem(3)->text(), It(509));
    EXPECT_EQ(main_window->FCOB_Setting_824->windowTitle(), It(600));
    EXPECT_EQ(main_window->FCOB_Setting_824->Btn_PasteRow->text(), It(625));
    TFBoot* boot = main_window->FBoot;
    // An empty port list keeps the update window independent of the machine's ports. Form_Type 3
    // gives the CAN variant, as the main window test shows.
    boot->Enum_Ports = [] { return std::vector<Port_Entry>{}; };
    boot->Form_Type = 3;
    boot->show();
    EXPECT_EQ(boot->windowTitle(), It(738));
    EXPECT_EQ(boot->Btn_Update->text(), It(720));
    boot->CB_Update_Options->setCurrentIndex(1);   // firmware: MASTER/zer20958.sim is not there
    QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    // The error begins with the translated entry 743 followed by the MASTER path, so the
    // missing-file message follows the language too.
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].startsWith(It(743) + QString::fromStdString((dir / "MASTER").string())))
        << fake.errors[0].toStdString();
    boot->hide();

    // Qt's own texts come from Qt's Italian translation.
    EXPECT_EQ(Question_Buttons(), (QStringList{QString::fromUtf8("&S\u00EC"), "&No"}));
    // Qt's texts have switched as well, so Qt's Italian translation was installed alongside the
    // program's.
    EXPECT_EQ(Undo_Text(), "Ann&ulla");

    // Back to English: Qt's texts too.
    fake.answers = {true};
    Pick("English");
    // Going back to English asks again, making two questions in all.
    EXPECT_EQ(fake.questions.size(), 2);
    EXPECT_EQ(pargen->windowTitle(), "Set Communication");
    EXPECT_EQ(Question_Buttons(), (QStringList{"&Yes", "&No"}));
    EXPECT_EQ(Undo_Text(), "&Undo");
}

TEST_F(Language_Switch_Test, Picking_The_Language_In_Use_Asks_Nothing)
{
    // No answers are queued; any question asked would appear in fake.questions and fail the check.
    Pick("English");
    EXPECT_TRUE(fake.questions.isEmpty()) << fake.questions.join("|").toStdString();
    EXPECT_EQ(app.state.Language, "English");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Begin")->text(), "Begin");
}

} // namespace
