#pragma once
// The update tool's window offscreen, with message boxes answered by a script.
#include "../can_update_core/Fake_Link.h"
#include "../can_update_core/Test_Files.h"
#include "Scripted_Dialogs.h"
#include "UMain.h"
#include "Guarded_Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

inline QApplication& Test_App()
{
    static int argc = 1;
    static char name[] = "test_can_update_ui";
    static char* argv[] = {name, nullptr};
    static Guarded_Application* app =
        new Guarded_Application(argc, argv, QStringLiteral("CAN_20958_Update"), QStringLiteral("struttor-update"));
    return *app;
}

class Window_Test : public ::testing::Test {
protected:
    Scripted_Dialogs Dialog;
    Temp_Dir Dir;
    Counting_Pacer Pacer;
    Fake_Link* Link = nullptr;  // the last fake link the window made
    Sim_Options Device_Options;
    int Fail_After_Writes = -1;  // the adapter goes away after this many writes

    void SetUp() override
    {
        Test_App();
        Set_Dialogs(&Dialog);
    }
    void TearDown() override { Set_Dialogs(nullptr); }

    // A window whose port is an in-memory adapter with the simulated device behind it.
    // The pauses go to `pacer` when one is given, else they are only counted.
    std::unique_ptr<TFMain> Fake_Window(std::vector<std::string> args = {}, ::Pacer* pacer = nullptr)
    {
        ::Pacer& pace = pacer ? *pacer : Pacer;
        auto factory = [this, &pace](::Pacer& port_pacer) -> std::unique_ptr<Can_Port> {
            auto link = std::make_unique<Fake_Link>(pace);
            link->Attach_Device(Device_Options);
            link->Fail_After_Writes = Fail_After_Writes;
            Link = link.get();
            return std::make_unique<Text_Adapter>(std::move(link), port_pacer);
        };
        return std::make_unique<TFMain>(std::move(args), Dir.Path.string(), factory, &pace);
    }

    // A window on the real serial link (the simulator's pseudo-terminal).
    std::unique_ptr<TFMain> Real_Window(std::vector<std::string> args)
    {
        return std::make_unique<TFMain>(std::move(args), Dir.Path.string());
    }

    static void Connect_To(TFMain& w, const std::string& port)
    {
        w.CB_COMPort_List->addItem(QString::fromStdString(port));
        w.CB_COMPort_List->setCurrentIndex(w.CB_COMPort_List->count() - 1);
        QTest::mouseClick(w.Btn_Connect, Qt::LeftButton);
    }

    static bool Wait_For_Run(TFMain& w, int timeout_ms = 120000)
    {
        return QTest::qWaitFor([&] { return w.Run_Finished; }, timeout_ms);
    }
};
