#pragma once
// The configurator started with an active configuration "Plant", for the editor windows.
#include "Ui_Fixture.h"

#include "Settings_File.h"

#include <QApplication>
#include <QDialog>

class Editor_Window_Test : public Ui_Test {
protected:
    void SetUp() override
    {
        Ui_Test::SetUp();
        conf = dir / "PROJECTS" / "Plant";
        std::filesystem::create_directories(conf / "bin");
        Program_State s;
        Apply_Setting_Defaults(s);
        s.Conf_Name = "Plant";
        Save_Setting((dir / "Struttor.xml").string(), s);
        Install_USB_Tool();
        Start();
        ASSERT_EQ(app.state.Conf_Dir, conf.string());
    }

    // Shows a window as its step does (without blocking) and lets deferred boxes appear.
    static void Show(QDialog* window)
    {
        window->setResult(-1);
        window->show();
        QApplication::processEvents();
    }

    std::filesystem::path conf;
};
