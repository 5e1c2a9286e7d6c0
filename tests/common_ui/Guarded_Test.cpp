// Handlers connected through the guard: an exception ends the handler, is shown, and never
// reaches the code that emitted the signal.
#include "Guarded.h"
#include "Scripted_Dialogs.h"
#include "Test_App.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Receiver for the guarded connections: calls counts the runs of Click, and Fail throws from a
// member handler.
class Window : public QWidget {
public:
    int calls = 0;
    void Click() { ++calls; }
    void Fail() { throw std::runtime_error("Cannot write /tmp/x/Struttor.xml"); }
};

// Installs the scripted dialogs so that errors shown by the guard are recorded in dialogs.errors;
// TearDown clears them before the fixture's dialogs object goes away.
class Guarded_Test : public ::testing::Test {
protected:
    Scripted_Dialogs dialogs;
    void SetUp() override
    {
        Test_App();
        Set_Dialogs(&dialogs);
    }
    void TearDown() override { Set_Dialogs(nullptr); }
};

} // namespace

TEST_F(Guarded_Test, Handler_Runs_With_The_Signal_Arguments_It_Takes)
{
    Window window;
    // Both widgets are children of window, so Qt deletes them with it.
    auto* button = new QPushButton(&window);
    auto* edit = new QLineEdit(&window);
    QString typed;
    Guarded_Connect(button, &QPushButton::clicked, &window, &Window::Click);   // clicked(bool) to a handler of none
    Guarded_Connect(edit, &QLineEdit::textChanged, &window, [&](const QString& text) { typed = text; });
    button->click();
    edit->setText("0x181");
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(typed, "0x181");
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(Guarded_Test, Exception_Is_Shown_And_Ends_Only_Its_Handler)
{
    const struct {
        const char* name;
        std::function<void()> raise;
        const char* shown;
    } cases[] = {
        {"standard exception", [] { throw std::runtime_error("Cannot write /tmp/x/Struttor.xml"); },
         "Cannot write /tmp/x/Struttor.xml"},
        {"anything else", [] { throw 42; }, "Unexpected error"},
    };
    // errors is cleared and a fresh window made for each case, so each case sees only its own
    // message and its own click count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        Window window;
        auto* button = new QPushButton(&window);
        Guarded_Connect(button, &QPushButton::clicked, &window, c.raise);
        // A second handler on the same signal still runs: the error ended only the first.
        Guarded_Connect(button, &QPushButton::clicked, &window, &Window::Click);
        EXPECT_NO_THROW(button->click());
        // A thrown int carries no message, so the generic text is shown.
        EXPECT_EQ(dialogs.errors, QStringList{c.shown});
        EXPECT_EQ(window.calls, 1);
    }
}

TEST_F(Guarded_Test, Member_Handler_That_Throws_Is_Guarded_Too)
{
    Window window;
    auto* button = new QPushButton(&window);
    Guarded_Connect(button, &QPushButton::clicked, &window, &Window::Fail);
    EXPECT_NO_THROW(button->click());
    EXPECT_EQ(dialogs.errors, QStringList{"Cannot write /tmp/x/Struttor.xml"});
}

TEST_F(Guarded_Test, Connection_Ends_With_Its_Receiver)
{
    // The button outlives the window; once the window is destroyed at the end of the block, the
    // second click must not reach the lambda, so calls stays 1.
    QPushButton button;
    int calls = 0;
    {
        Window window;
        Guarded_Connect(&button, &QPushButton::clicked, &window, [&] { ++calls; });
        button.click();
    }
    button.click();
    EXPECT_EQ(calls, 1);
}
