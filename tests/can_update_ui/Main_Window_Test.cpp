/*
 * Drives the main window through the test fixture and checks what it shows and what reaches the
 * simulated device. Fake_Window pairs the window with a simulated adapter and device reached
 * through Link, while Real_Window opens real paths. Dialog collects the error and question boxes
 * and hands out queued answers, and an empty queue answers No. Device buttons need Connect_To
 * followed by a device search first. Without them each button answers only with the error box, as
 * the second test shows. Automatic runs are awaited with Wait_For_Run before the panel is
 * inspected.
 */
#include "Window_Fixture.h"

#include <QFrame>
#include <QGroupBox>

// There are three argument lists: none gives the manual window; eight arguments with work to do
// give the automatic panel and arm its start timer; six arguments with both write steps set to NO
// leave the timer off and say there is nothing to do.
TEST_F(Window_Test, LayoutFollowsTheArguments)
{
    {
        auto w = Fake_Window();
        EXPECT_FALSE(w->AutoMode);
        EXPECT_EQ(w->size(), QSize(378, 592));
        EXPECT_TRUE(w->Panel_Auto->isHidden());
        EXPECT_FALSE(w->GB_Update->isHidden());
        EXPECT_EQ(w->windowTitle(), "DU20958 CAN Update");
        EXPECT_EQ(w->CB_CAN_Search->count(), 12);
        EXPECT_EQ(w->CB_CAN_Search->itemText(0), "Search Baudrate");
        EXPECT_EQ(w->CB_BR_C0->currentText(), "250000");
        EXPECT_EQ(w->E_ID_Board->text(), "0x55");
        EXPECT_TRUE(w->CB_Read->isChecked());
        EXPECT_EQ(w->LStatusCOMPort->text(), "Disconnect");
        EXPECT_FALSE(w->T_Avvio_Auto->isActive());
    }
    {
        // Steps given as "NO" show "Not Used", and steps still to run show "Waiting...".
        auto w = Fake_Window({"ttyUSB0", "0", "fw", "fr", "NO", "NO", "fw.sim", "dir/"});
        EXPECT_TRUE(w->AutoMode);
        EXPECT_EQ(w->size(), QSize(402, 162));
        EXPECT_FALSE(w->Panel_Auto->isHidden());
        EXPECT_TRUE(w->GB_Update->isHidden() && w->GB_Project->isHidden() && w->GB_Firmware->isHidden());
        EXPECT_EQ(w->LInit->text(), "Waiting...");
        EXPECT_EQ(w->LFirm->text(), "Waiting...");
        EXPECT_EQ(w->LProj->text(), "Not Used");
        EXPECT_EQ(w->StaticText1->text(), "Ver. 1.003");
        EXPECT_TRUE(w->T_Avvio_Auto->isActive());
        EXPECT_EQ(w->CB_COMPort_List->count(), 0);  // no port list in automatic mode
        // Stopped here so the armed automatic start does not fire once the checks are done.
        w->T_Avvio_Auto->stop();
    }
    {
        auto w = Fake_Window({"ttyUSB0", "8", "NO", "FR", "NO", "PR"});
        EXPECT_TRUE(w->AutoMode);
        EXPECT_FALSE(w->T_Avvio_Auto->isActive());
        EXPECT_TRUE(w->LInit->isHidden());
        EXPECT_FALSE(w->L_Nothing_To_Do->isHidden());
        EXPECT_TRUE(w->L_Nothing_To_Do->text().startsWith("Nothing to do"));
    }
}

TEST_F(Window_Test, ConnectToAMissingPortFailsAndDeviceButtonsAnswerWithTheBox)
{
    // Opening a path that does not exist fails, and its reason lands in both the tooltip and the
    // note.
    auto w = Real_Window({});
    Connect_To(*w, Dir / "no_such_port");
    EXPECT_EQ(w->LStatusCOMPort->text(), "Error!!");
    EXPECT_TRUE(w->LStatusCOMPort->toolTip().contains("no such device"));
    // The reason stands in the window, not only in the tooltip; a second try says it once.
    Connect_To(*w, Dir / "no_such_port");
    EXPECT_TRUE(w->L_Run_Note->isVisibleTo(w.get()));
    EXPECT_EQ(w->L_Run_Note->text().count("no such device"), 1) << w->L_Run_Note->text().toStdString();
    EXPECT_FALSE(w->Connected);
    // Every one of these five buttons is refused while disconnected, each with the same box and
    // none with a question.
    for (QPushButton* b : {w->BtnSearchDevice, w->CreateBin, w->LbButton1, w->LbButton2, w->LbButton5})
        QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_EQ(Dialog.errors.size(), 5);
    for (const QString& e : Dialog.errors) EXPECT_EQ(e, "Error! Connect ComPort and Search the device before");
    EXPECT_TRUE(Dialog.questions.isEmpty());
}

TEST_F(Window_Test, SearchDeviceAndReadProjectWithARateOutsideTheList)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    ASSERT_EQ(w->LStatusCOMPort->text(), "COM Port Connected");
    // A fixed entry of the rate list instead of item 0, which scans the rates.
    w->CB_CAN_Search->setCurrentIndex(8);
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);
    EXPECT_EQ(w->Label7->text(), "Device Found (@ 250 Kbit/s)");

    // Stores v little-endian at four bytes from at; for example, 250000 = 0x3D090 becomes 90 D0 03
    // 00.
    auto put = [&](std::uint32_t at, std::uint32_t v) {
        for (std::uint32_t i = 0; i < 4; ++i) Link->Device->Memory[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // The project header holds the CAN 0 rate at 0x68000, the CAN 1 rate at 0x68004 and the board
    // id at 0x68008.
    put(0x68000, 250000);
    // 123 is no rate in the list, so the read reports it against CAN 1 while still loading the
    // rest.
    put(0x68004, 123);
    put(0x68008, 0x55);
    // Moved away from 250000 so that the read setting it back is visible.
    w->CB_BR_C0->setCurrentIndex(0);
    QTest::mouseClick(w->LbButton2, Qt::LeftButton);
    EXPECT_EQ(w->CB_BR_C0->currentText(), "250000");
    EXPECT_EQ(w->Label9->text(), "Project error - Error Baud CAN 1 ");
    EXPECT_EQ(w->E_ID_Board->text(), "0x55");

    // With a listed CAN 1 rate the header reads cleanly, and an id wider than one byte still shows
    // in hex.
    put(0x68004, 1000000);
    put(0x68008, 0x1234);
    QTest::mouseClick(w->LbButton2, Qt::LeftButton);
    EXPECT_EQ(w->Label9->text(), "Project readed correctly");
    EXPECT_EQ(w->CB_BR_C1->currentText(), "1000000");
    EXPECT_EQ(w->E_ID_Board->text(), "0x1234");
    EXPECT_TRUE(Dialog.errors.isEmpty());
}

TEST_F(Window_Test, WriteProjectSendsTheHeaderOnlyForIntegers)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);  // "Search Baudrate": the scan finds 250000
    ASSERT_EQ(w->Label7->text(), "Device Found (@ 250 Kbit/s)");
    std::size_t writes = Link->Writes.size();

    // "0x5G" is no integer, so the header is neither sent nor written.
    w->E_ID_Board->setText("0x5G");
    QTest::mouseClick(w->LbButton1, Qt::LeftButton);
    EXPECT_EQ(Link->Writes.size(), writes);  // nothing sent
    EXPECT_EQ(Link->Device->Writes, 0);

    // "$1234" is taken as hexadecimal 0x1234 and stored low byte first, 0x34 then 0x12; 125000 =
    // 0x1E848 leaves 0x48 in the lowest byte.
    w->E_ID_Board->setText("$1234");
    w->CB_BR_C1->setCurrentText("125000");
    QTest::mouseClick(w->LbButton1, Qt::LeftButton);
    EXPECT_EQ(Link->Device->Writes, 1);
    EXPECT_EQ(Link->Device->Byte_At(0x68004), 0x48);  // 125000 = 0x1E848
    EXPECT_EQ(Link->Device->Byte_At(0x68008), 0x34);
    EXPECT_EQ(Link->Device->Byte_At(0x68009), 0x12);
    EXPECT_EQ(Link->Device->Byte_At(0x6800C), 0x00);
}

TEST_F(Window_Test, WriteFirmwareAskedFirstAndRunsFromTheMasterFolder)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    w->CB_CAN_Search->setCurrentIndex(8);
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);
    std::size_t writes = Link->Writes.size();

    // No answers are queued, so the question is answered No and nothing is sent.
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);  // answered No
    EXPECT_EQ(Dialog.questions, QStringList{"Do you really want to update the firmware?"});
    EXPECT_EQ(Link->Writes.size(), writes);

    std::filesystem::create_directory(Dir.Path / "master");
    Write_Bytes(Dir / "master/Sim209xx.sim", Pattern_Bytes(150, 5));
    Dialog.answers = {true};
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);
    EXPECT_EQ(w->Label11->text(), "Update Done");
    EXPECT_EQ(w->GPB->value(), 100);
    EXPECT_EQ(Link->Device->Byte_At(0x8000 + 149), static_cast<std::uint8_t>(Pattern_Bytes(150, 5)[149]));
    // The folder still holds only the firmware file, so running from it leaves nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path / "master"), {}), 1);
    EXPECT_TRUE(w->LbButton5->isEnabled());
}

TEST_F(Window_Test, WriteFirmwareLeavesAFirmwareTheDeviceHoldsUnlessToldToWrite)
{
    std::filesystem::create_directory(Dir.Path / "master");
    const std::string fw = Pattern_Bytes(150, 5);
    Write_Bytes(Dir / "master/Sim209xx.sim", fw);
    auto w = Fake_Window();
    EXPECT_FALSE(w->CB_Force_Write->isChecked());
    Connect_To(*w, "ttyFAKE0");
    w->CB_CAN_Search->setCurrentIndex(8);
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);

    Dialog.answers = {true};
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);  // an empty device: written
    EXPECT_EQ(w->Label11->text(), "Update Done");
    const int writes = Link->Device->Writes;
    // 150 bytes make two full 64-byte blocks plus a 22-byte rest, which is three writes, and the
    // device counts one write more.
    EXPECT_EQ(writes, 150 / 64 + 1 + 1);

    Dialog.answers = {true};
    // With the box unchecked, an identical image on the device is compared and then skipped.
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);  // the same firmware again: compared, not written
    EXPECT_EQ(w->Label11->text(), "Update Done (already on the device)");
    EXPECT_EQ(Link->Device->Writes, writes);

    w->CB_Force_Write->setChecked(true);
    Dialog.answers = {true};
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);
    EXPECT_EQ(w->Label11->text(), "Update Done");
    // A forced write repeats exactly as many device writes as the first one.
    EXPECT_EQ(Link->Device->Writes, 2 * writes);

    // The log says which write was skipped, and why.
    const std::string log = Read_Bytes(Dir / "LOG/updates.jsonl");
    EXPECT_NE(log.find(R"x("status":"Update Done (already on the device)","code":"skipped")x"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("result":"skipped, equal")"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("force_write":true)"), std::string::npos) << log;
}

TEST_F(Window_Test, ProgressIsZeroWhenStartEqualsEnd)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    // A value other than 0, so that the timer resetting it shows.
    w->GPB->setValue(50);
    // No request has run: the worker's progress snapshot is all at its start.
    w->T_AutoTimer();
    EXPECT_EQ(w->GPB->value(), 0);
}

TEST_F(Window_Test, LinkFailureDuringTheAutomaticRunShowsItsText)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(640, 6));
    // 640 bytes make ten 64-byte blocks; the link dies after 60 adapter writes, part way through
    // the transfer.
    Fail_After_Writes = 60;  // the adapter goes away once the firmware transfer is under way
    auto w = Fake_Window({"ttyFAKE0", "8", "FW", "NO", "NO", "NO", Dir / "fw.sim", Dir / ""});
    ASSERT_TRUE(Wait_For_Run(*w));
    EXPECT_EQ(Dialog.errors, QStringList{"Write error (Error: 5) "});
    // The search finished before the link failed, so only the firmware step carries the error.
    EXPECT_EQ(w->LInit->text(), "OK");
    // The cut-short step says so, and why, and what the device was left in.
    EXPECT_EQ(w->LFirm->text(), "Error");
    EXPECT_EQ(w->LFirm->toolTip(), "Write error (Error: 5) ");
    EXPECT_FALSE(w->L_Run_Note->isHidden());
    EXPECT_TRUE(w->L_Run_Note->text().contains("FIRMWARE : Write error (Error: 5) "));
    EXPECT_TRUE(w->L_Run_Note->text().contains(QString::fromLatin1(Note_Link_Lost)));
}
