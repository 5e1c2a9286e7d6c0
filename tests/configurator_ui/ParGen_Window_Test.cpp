/*
 * Tests of the communication window TFParGen, which shows the CAN and Modbus master settings of
 * ParGen.xml in the open configuration and writes them back on OK. Each Show loads the file again,
 * or the defaults when it is missing, so edits abandoned by Cancel or hide are gone on the next
 * showing. OK checks the fields and, on the first bad one, reports its text, focuses that field
 * and writes nothing. Cancel asks before dropping changes only when Is_Change is set. A damaged
 * file shows what was read before the error, and OK first copies it to ParGen.xml.bak.
 */
#include "Editor_Window_Fixture.h"

#include "UParGen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace fs = std::filesystem;

namespace {

// The configuration has no ParGen.xml, so every field shows its default.
TEST_F(Editor_Window_Test, ParGenShowsDefaultsOfANewConfigurationAndCancelsAtOnce)
{
    TFParGen* w = main_window->FParGen;
    Show(w);
    // What the compiler builds for a configuration without ParGen.xml, so that what the user
    // sees is what the device gets.
    EXPECT_EQ(w->CB_CAN_Baud->currentText(), "250K");
    EXPECT_FALSE(w->CB_En_HeartBeat->isChecked());
    EXPECT_EQ(w->E_CAN_HB_Time->text(), "1000");
    EXPECT_EQ(w->E_CAN_HB_Cob->text(), "0x101");
    EXPECT_EQ(w->CB_CAN_HB_Type->currentText(), "CAN 2.0A");
    EXPECT_EQ(w->E_CAN_HB_NByte->text(), "1");
    EXPECT_EQ(w->E_CAN_HB_Data->text(), "00");
    EXPECT_EQ(w->CB_Baud_Modbus_Master->currentText(), "9600");
    EXPECT_EQ(w->CB_Par_Modbus_Master->currentText(), "NONE");
    EXPECT_EQ(w->E_TO_Modbus_Master->text(), "1000");
    EXPECT_EQ(w->E_CD_Modbus_Master->text(), "100");
    EXPECT_EQ(w->windowTitle(), "Set Communication");
    EXPECT_EQ(w->width(), 312);
    EXPECT_FALSE(w->Is_Change);

    QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    // Nothing was edited, so Cancel closes without a question.
    EXPECT_TRUE(fake.questions.isEmpty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    // Neither showing nor cancelling creates the file.
    EXPECT_FALSE(fs::exists(conf / "ParGen.xml"));
}

TEST_F(Editor_Window_Test, ParGenChecksShowTheirTextAndWriteNothing)
{
    TFParGen* w = main_window->FParGen;
    struct Case {
        std::function<void()> edit;
        QString text;
        QLineEdit* field;   // where the user types the correction
    };
    auto hb_on = [w] { w->CB_En_HeartBeat->setChecked(true); };
    // Each case enters one value just outside its range: 36000001 is one above 36000000, 0x800 is
    // 2048, 0x20000000 is one above 0x1FFFFFFF once CB_CAN_HB_Type is set to index 1, 9 is one
    // above 8, 65536 is one above 65535, and "1000 " fails only because of its trailing space; the
    // data case pairs a byte count of 3 with a two-byte string.
    const Case cases[] = {
        {[&] { hb_on(); w->E_CAN_HB_Time->setText("36000001"); }, "Error! HeartBeat Time must to be between 0 and 36000000",
         w->E_CAN_HB_Time},
        {[&] { hb_on(); w->E_CAN_HB_Cob->setText("0x800"); }, "Error! HeartBeat COB must to be between 0 and 2047",
         w->E_CAN_HB_Cob},
        {[&] { hb_on(); w->E_CAN_HB_Cob->setText("0x20000000"); w->CB_CAN_HB_Type->setCurrentIndex(1); },
         "Error! HeartBeat COB must to be between 0 and 0x1FFFFFFF", w->E_CAN_HB_Cob},
        {[&] { hb_on(); w->E_CAN_HB_NByte->setText("9"); }, "Error! HeartBeat Number Byte must to be between 1 and 8",
         w->E_CAN_HB_NByte},
        {[&] { hb_on(); w->E_CAN_HB_NByte->setText("3"); w->E_CAN_HB_Data->setText("01 a2"); },
         "Error! HeartBeat Data COB is not correct", w->E_CAN_HB_Data},
        {[&] { w->E_TO_Modbus_Master->setText("1000 "); }, "Error! Modbus TimeOut must to be between 0 and 65535 ms",
         w->E_TO_Modbus_Master},
        {[&] { w->E_CD_Modbus_Master->setText("65536"); }, "Error! Modbus Cyclic Delay must to be between 0 and 65535 ms",
         w->E_CD_Modbus_Master},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Show reloads the defaults, so the previous case's edit does not remain.
        Show(w);
        c.edit();
        // Clears anything reported by earlier cases or by Show.
        fake.errors.clear();
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(fake.errors, QStringList{c.text});
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(fs::exists(conf / "ParGen.xml"));
        // The field that failed has the focus with its text selected.
        EXPECT_EQ(w->focusWidget(), c.field);
        EXPECT_EQ(c.field->selectedText(), c.field->text());
        EXPECT_FALSE(c.field->text().isEmpty());
        // Hidden rather than cancelled, so no question about unsaved changes is asked.
        w->hide();
    }
}

// The heartbeat's fields take no input while it is off, and keep what they hold.
TEST_F(Editor_Window_Test, ParGenHeartBeatFieldsFollowTheSwitch)
{
    TFParGen* w = main_window->FParGen;
    QWidget* const fields[] = {w->E_CAN_HB_Time, w->E_CAN_HB_Cob, w->CB_CAN_HB_Type, w->E_CAN_HB_NByte, w->E_CAN_HB_Data};
    auto enabled = [&] {
        int n = 0;
        // A bool adds 0 or 1, so 5 means all fields are enabled.
        for (QWidget* f : fields) n += f->isEnabled();
        return n;
    };
    Show(w);
    ASSERT_FALSE(w->CB_En_HeartBeat->isChecked());
    EXPECT_EQ(enabled(), 0);
    // x = 8 at half the height lands on the check box.
    QTest::mouseClick(w->CB_En_HeartBeat, Qt::LeftButton, {}, QPoint(8, w->CB_En_HeartBeat->height() / 2));
    EXPECT_TRUE(w->CB_En_HeartBeat->isChecked());
    EXPECT_EQ(enabled(), 5);
    w->E_CAN_HB_Time->setText("250");
    QTest::mouseClick(w->CB_En_HeartBeat, Qt::LeftButton, {}, QPoint(8, w->CB_En_HeartBeat->height() / 2));
    EXPECT_EQ(enabled(), 0);
    EXPECT_EQ(w->E_CAN_HB_Time->text(), "250");
    QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    // With the heartbeat off its fields are still saved, here a time of 250 next to CAN_EN_HB 0.
    EXPECT_NE(Read(conf / "ParGen.xml").find("<CAN_EN_HB>0</CAN_EN_HB><CAN_COB_Time>250</CAN_COB_Time>"),
              std::string::npos);

    // A file with the heartbeat on opens with its fields enabled.
    Write(conf / "ParGen.xml", "<General_Parameter><CAN_EN_HB>1</CAN_EN_HB></General_Parameter>");
    Show(w);
    EXPECT_EQ(enabled(), 5);
    w->hide();
}

TEST_F(Editor_Window_Test, ParGenSavesAndReloadsWhatWasTyped)
{
    TFParGen* w = main_window->FParGen;
    Show(w);
    // Index 5 is saved as <CAN_Baud>5 and shown as "125K" after reloading; parity index 2 comes
    // back as "EVEN".
    w->CB_CAN_Baud->setCurrentIndex(5);
    w->CB_En_HeartBeat->setChecked(true);
    w->E_CAN_HB_Time->setText("500");
    w->E_CAN_HB_Cob->setText("0x701");
    w->E_CAN_HB_NByte->setText("2");
    w->E_CAN_HB_Data->setText("05 7F");
    w->CB_Baud_Modbus_Master->setCurrentIndex(4);
    w->CB_Par_Modbus_Master->setCurrentIndex(2);
    w->E_TO_Modbus_Master->setText("500");
    w->E_CD_Modbus_Master->setText("50");
    QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    // The elements are written without line breaks, followed by the version comment;
    // CAN_COB_Type_HB is 0 because the type was not changed.
    EXPECT_EQ(Read(conf / "ParGen.xml"),
              "<General_Parameter><CAN_Baud>5</CAN_Baud><CAN_EN_HB>1</CAN_EN_HB><CAN_COB_Time>500</CAN_COB_Time>"
              "<CAN_COB_HB>0x701</CAN_COB_HB><CAN_COB_Type_HB>0</CAN_COB_Type_HB><CAN_NB_HB>2</CAN_NB_HB>"
              "<CAN_Data_HB>05 7F</CAN_Data_HB><Baudrate>4</Baudrate><Parita>2</Parita><Time_Out>500</Time_Out>"
              "<Delay_Cyclic>50</Delay_Cyclic></General_Parameter><!--SW_VERSION = 2.000-->");

    Show(w);
    EXPECT_EQ(w->CB_CAN_Baud->currentText(), "125K");
    EXPECT_TRUE(w->CB_En_HeartBeat->isChecked());
    EXPECT_EQ(w->E_CAN_HB_Data->text(), "05 7F");
    EXPECT_EQ(w->CB_Par_Modbus_Master->currentText(), "EVEN");
    // Loading the file does not count as a change.
    EXPECT_FALSE(w->Is_Change);
    w->hide();
}

TEST_F(Editor_Window_Test, ParGenCancelAsksOnlyAfterAChange)
{
    TFParGen* w = main_window->FParGen;
    Show(w);
    // One typed key is enough to set Is_Change.
    QTest::keyClicks(w->E_TO_Modbus_Master, "0");
    EXPECT_TRUE(w->Is_Change);
    QTest::keyClick(w->E_TO_Modbus_Master, Qt::Key_Escape);   // Escape is Cancel: answered No
    EXPECT_EQ(fake.questions, QStringList{"Do you want to exit without saving changes?"});
    EXPECT_TRUE(w->isVisible());
    fake.questions.clear();
    QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);   // answered No
    EXPECT_EQ(fake.questions, QStringList{"Do you want to exit without saving changes?"});
    EXPECT_TRUE(w->isVisible());
    fake.answers = {true};
    QTest::mouseClick(w->Btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    // Closing with Cancel writes no file.
    EXPECT_FALSE(fs::exists(conf / "ParGen.xml"));

    // The next showing reads the file again: the abandoned edit is gone.
    Show(w);
    // 1000 is the default again, since no file was saved.
    EXPECT_EQ(w->E_TO_Modbus_Master->text(), "1000");
    w->hide();
}

TEST_F(Editor_Window_Test, ParGenDamagedFileShowsWhatWasReadAndIsKeptOnOK)
{
    // Cut inside Time_Out: the elements before it show, the cut one and the rest keep their defaults.
    const std::string damaged = "<General_Parameter><CAN_Baud>5</CAN_Baud><Baudrate>6</Baudrate><Time_Out>25";
    Write(conf / "ParGen.xml", damaged);
    TFParGen* w = main_window->FParGen;
    Show(w);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(QString::fromStdString((conf / "ParGen.xml").string())));
    EXPECT_TRUE(fake.errors[0].contains("Only what was read before the error is shown"));
    EXPECT_TRUE(fake.errors[0].contains("ParGen.xml.bak"));
    // CAN_Baud 5 and Baudrate 6 were read before the cut; index 5 shows as "125K" and 6 as
    // "57600".
    EXPECT_EQ(w->CB_CAN_Baud->currentText(), "125K");
    EXPECT_EQ(w->CB_Baud_Modbus_Master->currentText(), "57600");
    EXPECT_EQ(w->E_TO_Modbus_Master->text(), "1000");
    QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    // OK copies the damaged file unchanged to ParGen.xml.bak before writing the new one.
    EXPECT_EQ(Read(conf / "ParGen.xml.bak"), damaged);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The new file reads back cleanly with what was shown.
    EXPECT_EQ(Load_ParGen_File(conf / "ParGen.xml").CAN_Baud, 5);
}

TEST_F(Editor_Window_Test, ParGenIndexOutsideTheListIsStoredAsMinusOne)
{
    // Baudrate 12 is beyond the list, and " 1", with its leading space, is not taken as on.
    Write(conf / "ParGen.xml", "<General_Parameter><Baudrate>12</Baudrate><CAN_EN_HB> 1</CAN_EN_HB></General_Parameter>");
    TFParGen* w = main_window->FParGen;
    Show(w);
    // An index outside the list leaves no entry selected.
    EXPECT_EQ(w->CB_Baud_Modbus_Master->currentIndex(), -1);
    EXPECT_FALSE(w->CB_En_HeartBeat->isChecked());
    QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    // The empty selection is written back as -1.
    EXPECT_NE(Read(conf / "ParGen.xml").find("<Baudrate>-1</Baudrate>"), std::string::npos);
}

} // namespace
