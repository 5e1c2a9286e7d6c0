// The manual window's port list on a fake /dev and sysfs: adapters by name, the pick kept
// across a refresh and a replug, the first start's preselection.
#include "Window_Fixture.h"

#include "../common/Fake_Port_Tree.h"

TEST_F(Window_Test, PortListNamesAdaptersAndKeepsThePickAcrossARefreshAndAReplug)
{
    const std::string other = "usb-Maker_CAN_Adapter_0042-if00-port0";
    Fake_Port_Tree tree;
    tree.Add_Legacy_Tty("ttyS0");
    tree.Add_Tty("ttyUSB0");
    tree.Add_By_Id("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    tree.Add_Usb_Device("ttyUSB0", "1-1", {"FT232R USB UART", "FTDI", "A50285BI"});
    tree.Add_Tty("ttyUSB1");
    tree.Add_By_Id(other, "ttyUSB1");

    auto w = Fake_Window();
    w->Enum_Ports = [&] { return List_Ports(tree.places); };
    QTest::mouseClick(w->Btn_Search_COMPort, Qt::LeftButton);
    QComboBox* list = w->CB_COMPort_List;
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QString::fromUtf8("ttyUSB0 \u2014 FT232R USB UART (A50285BI)"));
    EXPECT_EQ(list->itemText(2), "ttyS0");
    EXPECT_EQ(list->currentIndex(), 0);   // the first adapter, not the legacy port

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);   // the user picks the second adapter
    ASSERT_EQ(list->currentIndex(), 1);
    QTest::mouseClick(w->Btn_Search_COMPort, Qt::LeftButton);
    EXPECT_EQ(list->currentIndex(), 1);

    // Replugged, it comes back as ttyUSB2; Connect opens it there.
    tree.Unplug("ttyUSB1");
    tree.Add_Tty("ttyUSB2");
    tree.Add_By_Id(other, "ttyUSB2");
    QTest::mouseClick(w->Btn_Search_COMPort, Qt::LeftButton);
    EXPECT_TRUE(list->currentText().startsWith("ttyUSB2")) << list->currentText().toStdString();
    QTest::mouseClick(w->Btn_Connect, Qt::LeftButton);
    ASSERT_NE(Link, nullptr);
    EXPECT_EQ(Link->Opened_As, tree.Dev("ttyUSB2"));
    EXPECT_EQ(w->LStatusCOMPort->text(), "COM Port Connected");
}

TEST_F(Window_Test, PortListPreselectsTheSimulatedAdapterOverALegacyPort)
{
    Fake_Port_Tree tree;
    tree.Add_Legacy_Tty("ttyS0");
    tree.Add_Legacy_Tty("ttyS1");
    tree.Add_Tty("can_sim");
    auto w = Fake_Window();
    w->Enum_Ports = [&] { return List_Ports(tree.places); };
    QTest::mouseClick(w->Btn_Search_COMPort, Qt::LeftButton);
    EXPECT_EQ(w->CB_COMPort_List->count(), 2);
    EXPECT_EQ(w->CB_COMPort_List->currentText(), "ttyS0");   // nothing better: the first port

    tree.places.extra_ports = tree.Dev("can_sim");
    QTest::mouseClick(w->Btn_Search_COMPort, Qt::LeftButton);
    ASSERT_EQ(w->CB_COMPort_List->count(), 3);
    EXPECT_EQ(w->CB_COMPort_List->currentText().toStdString(), tree.Dev("can_sim"));
}
