// The window refuses files that may not go to the device, shows a lost line as such, and
// answers the close box while an operation runs.
#include "Window_Fixture.h"

#include <atomic>
#include <thread>

TEST_F(Window_Test, AutomaticRunShowsWhyAFileIsRefusedAndSendsNothing)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(0x48000));
    auto w = Fake_Window({"ttyFAKE0", "8", "FW", "FR", "NO", "NO", Dir / "fw.sim", Dir / "proj/"});
    const int height = w->height();
    ASSERT_TRUE(Wait_For_Run(*w));
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    EXPECT_EQ(w->LInit->text(), "Waiting...");
    EXPECT_EQ(w->LFirm->text(), "Error");
    EXPECT_TRUE(w->LFirm->toolTip().contains("fw.sim: 294912 bytes do not fit the firmware area"));
    EXPECT_FALSE(w->L_Run_Note->isHidden());
    EXPECT_TRUE(w->L_Run_Note->text().contains("FIRMWARE : " + QString::fromStdString(Dir / "fw.sim") + ": 294912 bytes"));
    EXPECT_TRUE(w->L_Run_Note->text().endsWith(QString::fromLatin1(Note_Nothing_Sent)));
    EXPECT_GT(w->height(), height);  // the window made room for the note
    ASSERT_NE(Link, nullptr);
    EXPECT_FALSE(Link->Is_Open());
    EXPECT_TRUE(Link->Writes.empty());
}

TEST_F(Window_Test, WriteFirmwareRefusesAFileThatDoesNotFitWithAnErrorBox)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    w->CB_CAN_Search->setCurrentIndex(8);
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);
    std::size_t writes = Link->Writes.size();
    std::filesystem::create_directory(Dir.Path / "master");
    Write_Bytes(Dir / "master/Sim209xx.sim", "");
    Dialog.answers = {true};
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);
    ASSERT_EQ(Dialog.errors.size(), 1);
    EXPECT_TRUE(Dialog.errors[0].contains("Sim209xx.sim: the firmware file is empty (0 bytes"));
    EXPECT_TRUE(Dialog.questions.isEmpty());  // refused before the user is asked
    EXPECT_EQ(w->Label11->text(), "Error in Write Firmware");
    EXPECT_EQ(Link->Writes.size(), writes);
}

TEST_F(Window_Test, LineLostInTheManualWindowShowsThePortDisconnected)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    w->CB_CAN_Search->setCurrentIndex(8);
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);
    ASSERT_EQ(w->LStatusCOMPort->text(), "COM Port Connected");
    std::filesystem::create_directory(Dir.Path / "master");
    Write_Bytes(Dir / "master/Sim209xx.sim", Pattern_Bytes(640, 5));
    Link->Fail_After_Writes = static_cast<int>(Link->Writes.size()) + 60;  // in the middle of the firmware
    Dialog.answers = {true};
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);
    EXPECT_EQ(Dialog.errors, QStringList{"Write error (Error: 5) "});
    EXPECT_EQ(w->LStatusCOMPort->text(), "Disconnect");
    EXPECT_EQ(w->Label11->text(), "");
    EXPECT_EQ(w->GPB->value(), 0);
    EXPECT_FALSE(w->Connected);
    EXPECT_EQ(w->USB_CAN, nullptr);
    EXPECT_TRUE(w->LbButton5->isEnabled());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path / "master"), {}), 1);
}

namespace {
// Holds the worker in its pauses while `Hold` says so: the test decides where a transfer stands.
struct Gate_Pacer : Pacer {
    std::function<bool()> Hold;
    void Sleep(int) override
    {
        while (Hold && Hold()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};
}

TEST_F(Window_Test, CloseDuringARunAsksThenStopsAfterTheBlockAndCloses)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(640, 6));
    std::filesystem::create_directory(Dir.Path / "proj");
    Write_Bytes(Dir / "proj/bank_PG.bin", Parameter_Image(0));
    Write_Bytes(Dir / "proj/bank_Polls.bin", "");
    std::atomic<bool> released{false}, held{false};
    Gate_Pacer gate;
    // Once the first firmware block is in, the worker waits until the user has answered.
    gate.Hold = [&] {
        const bool hold = !released && Link && Link->Device->Writes >= 1;
        if (hold) held = true;
        return hold;
    };
    auto w = Fake_Window({"ttyFAKE0", "8", "FW", "FR", "PW", "PR", Dir / "fw.sim", Dir / "proj/"}, &gate);
    Dialog.answers = {true};
    bool asked_to_close = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The close comes while the worker is held in the second block, not before it began.
        if (asked_to_close || !held || w->LFirm->text() != "Write in Progress...") return;
        asked_to_close = true;
        EXPECT_FALSE(w->close());  // not yet: the block in hand is finished first
        released = true;
    });
    watch.start(0);
    w->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Run_Finished && !w->isVisible(); }, 60000));
    watch.stop();
    ASSERT_EQ(Dialog.questions.size(), 1);
    EXPECT_TRUE(Dialog.questions[0].startsWith("An operation is running. Stop it after the current block"));
    EXPECT_EQ(w->LFirm->text(), "Error");
    const QString note = w->L_Run_Note->text();
    EXPECT_TRUE(note.contains("Stopping after the current block")) << note.toStdString();
    EXPECT_TRUE(note.contains("FIRMWARE : Stopped by the user before the block at 0x008080")) << note.toStdString();
    EXPECT_TRUE(note.contains(QString::fromLatin1(Note_Firmware_Unfinished))) << note.toStdString();
    EXPECT_EQ(Link->Device->Writes, 2);
    EXPECT_EQ(Link->Device->App_Starts, 0);
    EXPECT_EQ(Link->Device->Byte_At(0x68000), 0xFF);
}

TEST_F(Window_Test, CloseAnsweredNoKeepsTheRunGoing)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(640, 6));
    std::atomic<bool> released{false};
    Gate_Pacer gate;
    gate.Hold = [&] { return !released && Link && Link->Device->Writes >= 1; };
    auto w = Fake_Window({"ttyFAKE0", "8", "FW", "FR", "NO", "NO", Dir / "fw.sim", Dir / "proj/"}, &gate);
    bool asked_to_close = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (asked_to_close || w->LFirm->text() != "Write in Progress...") return;
        asked_to_close = true;
        EXPECT_FALSE(w->close());  // answered No
        released = true;
    });
    watch.start(0);
    w->show();
    ASSERT_TRUE(Wait_For_Run(*w, 60000));
    watch.stop();
    EXPECT_EQ(Dialog.questions.size(), 1);
    EXPECT_EQ(w->LFirm->text(), "OK");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->L_Run_Note->isHidden());
    EXPECT_TRUE(w->close());  // once the run has ended the window closes at once
}
