// The automatic run painted by the window, against can_sim on a pseudo-terminal.
#include "Window_Fixture.h"

TEST_F(Window_Test, AutomaticFirmwareRunWithReadBack)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(200, 1));
    Simulator sim(Dir, {});
    ASSERT_TRUE(sim.Ready());
    auto w = Real_Window({sim.Port, "8", "FW", "FR", "NO", "NO", Dir / "fw.sim", Dir / "proj/"});
    // The window keeps handling events while the run waits, with its buttons off.
    int busy_ticks = 0;
    bool button_enabled_while_busy = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!w->Busy()) return;
        ++busy_ticks;
        button_enabled_while_busy |= w->LbButton5->isEnabled() || w->Btn_Connect->isEnabled();
    });
    watch.start(20);
    w->show();
    ASSERT_TRUE(Wait_For_Run(*w));
    watch.stop();
    std::string summary = sim.Stop();
    EXPECT_GT(busy_ticks, 0);
    EXPECT_FALSE(button_enabled_while_busy);
    EXPECT_TRUE(w->LbButton5->isEnabled());
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    EXPECT_EQ(w->LInit->text(), "OK");
    EXPECT_EQ(w->LFirm->text(), "OK");
    EXPECT_EQ(w->LProj->text(), "Not Used");
    EXPECT_TRUE(w->LFirm->styleSheet().contains("rgb(0, 255, 0)"));
    EXPECT_TRUE(w->LProj->styleSheet().contains("rgb(128, 128, 128)"));
    EXPECT_TRUE(summary.find("app_starts 0\n") != std::string::npos) << summary;
    EXPECT_TRUE(w->isVisible());  // the window stays open with the result
}

TEST_F(Window_Test, AutomaticProjectRunVerifiesBothImagesAndStartsTheDevice)
{
    std::filesystem::create_directory(Dir.Path / "proj");
    Write_Bytes(Dir / "proj/bank_PG.bin", Parameter_Image(2));
    Write_Bytes(Dir / "proj/bank_Polls.bin", Pattern_Bytes(64, 3));
    Simulator sim(Dir, {});
    ASSERT_TRUE(sim.Ready());
    auto w = Real_Window({sim.Port, "8", "NO", "NO", "PW", "PR", "unused", Dir / "proj/"});
    w->show();
    ASSERT_TRUE(Wait_For_Run(*w));
    std::string summary = sim.Stop();
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    EXPECT_EQ(w->LFirm->text(), "Not Used");
    EXPECT_EQ(w->LProj->text(), "OK");
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_TRUE(summary.find("app_starts 1\n") != std::string::npos) << summary;
    EXPECT_EQ(Read_Bytes(Dir / "dump/region_068000.bin"), Parameter_Image(2) + std::string(64, '\0'));
    EXPECT_EQ(Read_Bytes(Dir / "dump/region_050000.bin"), Pattern_Bytes(64, 3) + std::string(64, '\0'));
    EXPECT_TRUE(summary.find("reads 35\n") != std::string::npos) << summary;  // both images read back
    EXPECT_TRUE(w->L_Run_Note->isHidden());  // nothing to add to "OK"
}
