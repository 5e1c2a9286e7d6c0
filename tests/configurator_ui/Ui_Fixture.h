#pragma once
// The configurator's windows in a fresh program folder, with message boxes answered by a
// script and every shown text recorded.
#include "App_Context.h"
#include "Program_Options.h"
#include "Scripted_Dialogs.h"
#include "Guarded_Application.h"
#include "UStruttoreFirmWare.h"
#include "Update_Parameters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

inline QApplication& Test_App()
{
    static int argc = 1;
    static char name[] = "test_configurator_ui";
    static char* argv[] = {name, nullptr};
    static Guarded_Application* app =
        new Guarded_Application(argc, argv, QStringLiteral("Struttor"), QStringLiteral("struttor"));
    return *app;
}

class Ui_Test : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Scripted_Dialogs fake;
    App_Context app;
    std::unique_ptr<TFStruttoreFirmWare> main_window;

    void SetUp() override
    {
        Test_App();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path()
            / ("struttor_ui_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Set_Dialogs(&fake);
    }

    void TearDown() override
    {
        if (main_window) {
            main_window->hide();
            main_window.reset();
        }
        Set_Dialogs(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Start()
    {
        main_window = std::make_unique<TFStruttoreFirmWare>(app, dir.string());
        main_window->Create_Windows();
        main_window->show();
    }

    template <class T>
    T* Find(QObject* parent, const char* name)
    {
        T* w = parent->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Runs `act` on the next modal window once it is shown (the call that shows it blocks).
    // The window must be closed by `act`; if none appears within 10 s the test fails.
    static void On_Modal(std::function<void(QWidget*)> act)
    {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [act, timer, poll] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                act(m);
                *poll = nullptr; // break the cycle
                return;
            }
            if (timer->elapsed() > 10000) {
                ADD_FAILURE() << "no modal window appeared";
                *poll = nullptr;
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(0, *poll);
    }

    // The USB update tool beside the program, so that its step is offered (these tests never
    // start it).
    void Install_USB_Tool()
    {
        const std::filesystem::path tool = dir / Executable_Name(USB_Update_Tool);
        Write(tool, "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    }

    static void Write(const std::filesystem::path& p, const std::string& bytes)
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }

    static std::string Read(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Closes any modal window that opens while it lives and remembers which ones did.
class Modal_Guard {
public:
    Modal_Guard()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                opened << m->objectName();
                m->close();
            }
        });
        timer_.start();
    }
    QStringList opened;

private:
    QTimer timer_;
};
