// The bytes on the wire of the window's operations, as an earlier build sent and received them
// (tests/e2e/Wire_Record.h): every button of the manual window in the order a user presses
// them, and the automatic run that the configurator starts.
#include "Window_Fixture.h"

#include "../e2e/Wire_Record.h"

TEST_F(Window_Test, ManualOperationsSendAndReceiveTheRecordedBytes)
{
    std::filesystem::create_directories(Dir.Path / "master");
    Write_Bytes(Dir / "master/Sim209xx.sim", Pattern_Bytes(200, 5));
    Simulator sim(Dir, Wire_Records::Timing_Options(Dir));
    ASSERT_TRUE(sim.Ready());
    {
        auto w = Real_Window({});
        Connect_To(*w, sim.Port);
        ASSERT_TRUE(w->Connected);
        w->CB_CAN_Search->setCurrentIndex(8);
        QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);
        EXPECT_EQ(w->Label7->text(), "Device Found (@ 250 Kbit/s)");
        w->CB_BR_C0->setCurrentText("125000");
        w->E_ID_Board->setText("0x1234");
        QTest::mouseClick(w->LbButton1, Qt::LeftButton);
        QTest::mouseClick(w->LbButton2, Qt::LeftButton);
        EXPECT_EQ(w->Label9->text(), "Project readed correctly");
        // Written without the comparison before it, as the recorded build wrote it.
        w->CB_Force_Write->setChecked(true);
        Dialog.answers = {true};
        QTest::mouseClick(w->LbButton5, Qt::LeftButton);
        EXPECT_EQ(w->Label11->text(), "Update Done");
        QTest::mouseClick(w->CreateBin, Qt::LeftButton);
        QTest::mouseClick(w->Btn_Disconnect, Qt::LeftButton);
    }
    const std::string summary = sim.Stop();
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    EXPECT_NE(summary.find("app_starts 1\n"), std::string::npos) << summary;
    Wire_Records records(WIRE_RECORDS);
    EXPECT_EQ(records.Check("window_manual", Read_Sim_Log(Dir / "sim.log"), Dir), "");
}

TEST_F(Window_Test, AutomaticRunSendsAndReceivesTheRecordedBytes)
{
    std::filesystem::create_directory(Dir.Path / "proj");
    Write_Bytes(Dir / "proj/bank_PG.bin", Parameter_Image(2));
    Write_Bytes(Dir / "proj/bank_Polls.bin", Pattern_Bytes(64, 3));
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(130, 6));
    std::vector<std::string> options = Wire_Records::Timing_Options(Dir);
    options.insert(options.end(), {"--app-rate", "125000"});
    Simulator sim(Dir, options);
    ASSERT_TRUE(sim.Ready());
    {
        auto w = Real_Window({sim.Port, "7", "FW", "FR", "PW", "PR", Dir / "fw.sim", Dir / "proj/"});
        w->Set_Force_Write(true);  // as the recorded build wrote, without the comparison before each write
        w->show();
        ASSERT_TRUE(Wait_For_Run(*w));
        EXPECT_EQ(w->LProj->text(), "OK");
    }
    sim.Stop();
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    Wire_Records records(WIRE_RECORDS);
    EXPECT_EQ(records.Check("window_automatic", Read_Sim_Log(Dir / "sim.log"), Dir), "");
}
