#include "Scripted_Dialogs.h"
#include "Test_App.h"
#include "Widgets.h"

#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Widgets, Center_On_Screen_Puts_The_Window_In_The_Middle_Of_Its_Screen)
{
    Test_App();
    QWidget window;
    window.setFixedSize(378, 592);
    Center_On_Screen(&window);
    const QRect screen = window.screen()->availableGeometry();
    // One pixel of tolerance allows for rounding when the free space is an odd number of pixels.
    EXPECT_LE(std::abs(window.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window.geometry().center().y() - screen.center().y()), 1);
}

TEST(Widgets, Text_Label_Shows_Markup_As_Typed)
{
    Test_App();
    QWidget window;
    QLabel* label = Text_Label(&window, "L_Name", {16, 66, 300, 18});
    label->setText("<b>Plant</b>");
    EXPECT_EQ(label->objectName(), "L_Name");
    EXPECT_EQ(label->geometry(), QRect(16, 66, 300, 18));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// The scripted stand-in answers in order and says No (or cancels) once its script is spent.
TEST(Scripted_Dialogs, Answers_In_Order_Then_No_And_Cancel)
{
    Scripted_Dialogs dialogs;
    dialogs.answers = {true, false};
    dialogs.file_names = {"/tmp/a.csv"};
    EXPECT_TRUE(dialogs.Confirm(nullptr, "first?"));
    EXPECT_FALSE(dialogs.Confirm(nullptr, "second?"));
    EXPECT_FALSE(dialogs.Confirm(nullptr, "third?"));
    EXPECT_EQ(dialogs.questions, (QStringList{"first?", "second?", "third?"}));
    EXPECT_EQ(dialogs.Open_File_Name(nullptr, "Import CSV", "/tmp", "*.csv"), "/tmp/a.csv");
    // The only file name was used by the open dialog, so the save dialog answers empty, and both
    // titles are still recorded.
    EXPECT_EQ(dialogs.Save_File_Name(nullptr, "Export CSV", "/tmp/b.csv", "*.csv"), "");
    EXPECT_EQ(dialogs.file_dialogs, (QStringList{"Import CSV", "Export CSV"}));
}
