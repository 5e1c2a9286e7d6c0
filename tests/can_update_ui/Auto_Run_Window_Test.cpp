// The automatic run painted by the window, against can_sim on a pseudo-terminal.
#include "Window_Fixture.h"

#include "../e2e/Programs.h"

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
    EXPECT_EQ(w->ProgressBar1->value(), 100);  // the finished panel shows the work done
    const QString result = w->L_Run_Result->text();
    EXPECT_TRUE(w->L_Run_Result->isVisibleTo(w.get()));
    EXPECT_TRUE(result.startsWith("Done in ") && result.endsWith(" s at 250000 bit/s: firmware written and verified, "
                                                                  "project not requested."))
        << result.toStdString();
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
    // Before each write the comparison: the block of the checksum, the first request block read
    // twice, each found different on an empty device; then both images read back.
    EXPECT_TRUE(summary.find("reads 38\n") != std::string::npos) << summary;
    EXPECT_TRUE(w->L_Run_Note->isHidden());  // nothing to add to "OK"
}

// A device that does not answer: while the search runs, the panel shows the bit rate tried and
// a moving bar; once it ends "Device Not Found", the steps say they never started.
TEST_F(Window_Test, DeviceNotFoundShowsTheRateTriedThenTheStepsNotStarted)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(200, 1));
    std::filesystem::create_directory(Dir.Path / "proj");
    Write_Bytes(Dir / "proj/bank_PG.bin", Parameter_Image(2));
    Write_Bytes(Dir / "proj/bank_Polls.bin", Pattern_Bytes(64, 3));
    Device_Options.Silent = true;
    RealPacer clock;  // the search takes its real pauses, so the window can watch it
    auto w = Fake_Window({"ttyFAKE0", "8", "FW", "FR", "PW", "PR", Dir / "fw.sim", Dir / "proj/"}, &clock);
    // The run waits inside the window's event loop: a timer sees what the panel shows meanwhile.
    bool searching_shown = false, bar_moving = false, firmware_waiting = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (w->LInit->text() != "Searching at 250 Kbit/s...") return;
        searching_shown = true;
        bar_moving |= w->ProgressBar1->maximum() == 0;  // a busy bar moves by itself
        firmware_waiting |= w->LFirm->text() == "Waiting...";
    });
    watch.start(20);
    w->show();
    ASSERT_TRUE(Wait_For_Run(*w));
    watch.stop();
    EXPECT_TRUE(searching_shown);
    EXPECT_TRUE(bar_moving);
    EXPECT_TRUE(firmware_waiting);
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    EXPECT_EQ(w->LInit->text(), "Device Not Found");
    for (QLabel* line : {w->LFirm, w->LProj}) {
        EXPECT_EQ(line->text(), "Not Started");
        EXPECT_TRUE(line->styleSheet().contains("rgb(128, 128, 128)"));
    }
    EXPECT_EQ(w->ProgressBar1->maximum(), 100);
    EXPECT_EQ(w->ProgressBar1->value(), 0);
    EXPECT_TRUE(w->L_Run_Result->text().endsWith(": no device answered; nothing was written."))
        << w->L_Run_Result->text().toStdString();
}
