// A keyboard user sees where the focus is: on the main window's picture buttons and on the
// communication window's first field when it opens.
#include "Editor_Window_Fixture.h"

#include "UParGen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QImage Look(QWidget* w)
{
    QApplication::processEvents();
    return w->grab().toImage();
}

TEST_F(Ui_Test, Picture_Buttons_Show_The_Keyboard_Focus)
{
    Start();
    main_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_window.get()));
    main_window->setAttribute(Qt::WA_KeyboardFocusChange);   // as after a Tab
    QPushButton* elsewhere = Find<QPushButton>(main_window.get(), "Btn_New");
    for (const char* name : {"Btn_Info", "Btn_Opz", "Btn_Close"}) {
        SCOPED_TRACE(name);
        QPushButton* button = Find<QPushButton>(main_window.get(), name);
        elsewhere->setFocus(Qt::TabFocusReason);
        const QImage without = Look(button);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_NE(Look(button), without);
    }
}

TEST_F(Editor_Window_Test, Communication_Window_Opens_With_A_Visible_Focus_On_Its_First_Field)
{
    TFParGen* w = main_window->FParGen;
    Show(w);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->focusWidget(), w->CB_CAN_Baud);
    const QImage with = Look(w->CB_CAN_Baud);
    w->E_TO_Modbus_Master->setFocus(Qt::TabFocusReason);
    EXPECT_NE(Look(w->CB_CAN_Baud), with);
    w->hide();
}

} // namespace
