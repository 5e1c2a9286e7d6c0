/*
 * Checks how a COM port becomes a list entry from its number and optional device info: its name
 * and path, the text shown to the user, the stable key it is remembered by, and whether it sits on
 * USB. It also checks that a remembered adapter is found again under a different number, and when
 * a serial number can be taken from a USB instance id. The expected outputs are laid out as a
 * table of cases.
 */
#include "Com_Port_Entry.h"

#include <gtest/gtest.h>

TEST(Com_Port_Entry, Names_An_Adapter_As_The_Linux_Lists_Do)
{
    const std::string ftdi = "USB\\VID_0403&PID_6001\\A50285BI";
    // Each case gives the port number, the device info and the expected display text, stable key
    // and USB flag.
    const struct {
        int number;
        Com_Device_Info info;
        const char *display, *stable;
        bool usb;
    } cases[] = {
        // The product the device reports, and its serial number; it is remembered by its USB id.
        {3, {"USB Serial Port (COM3)", "FT232R USB UART", "FTDI", ftdi}, "COM3 \u2014 FT232R USB UART (A50285BI)",
         ftdi.c_str(), true},
        // Without a product: the friendly name, without the port name it repeats.
        {12, {"USB-SERIAL CH340 (COM12)", "", "wch.cn", "USB\\VID_1A86&PID_7523\\5&2A7C8B3&0&2"},
         "COM12 \u2014 USB-SERIAL CH340", "\\\\.\\COM12", true},
        // A serial number Windows made up (it holds '&') identifies nothing after a replug.
        {4, {"", "", "Maker Ltd", "USB\\VID_1234&PID_5678\\6&1F2E&0&1"}, "COM4 \u2014 Maker Ltd", "\\\\.\\COM4", true},
        // A port on the board, not on USB.
        {1, {"Communications Port (COM1)", "", "(Standard port types)", ""}, "COM1 \u2014 Communications Port",
         "\\\\.\\COM1", false},
        {2, {}, "COM2", "\\\\.\\COM2", false},
    };
    for (const auto& c : cases) {
        const Port_Entry port = Com_Port_Entry(c.number, &c.info);
        // Name and path always follow from the number alone, whatever the info says.
        EXPECT_EQ(port.name, "COM" + std::to_string(c.number));
        EXPECT_EQ(port.path, "\\\\.\\COM" + std::to_string(c.number));
        EXPECT_EQ(port.display, c.display);
        EXPECT_EQ(port.stable, c.stable) << c.display;
        EXPECT_EQ(port.usb, c.usb) << c.display;
    }
    // Without any info the entry falls back to the plain name for display and to the port path as
    // its key.
    const Port_Entry plain = Com_Port_Entry(7, nullptr);
    EXPECT_EQ(plain.display, "COM7");
    EXPECT_EQ(plain.stable, "\\\\.\\COM7");
}

// The key is taken while the adapter is on COM3. After the replug a port without info sits on
// COM3, and the adapter is on COM7 at index 2. The selection must follow the key, not the old
// number.
TEST(Com_Port_Entry, A_Replugged_Adapter_Is_Selected_Again_Under_Its_New_Number)
{
    const Com_Device_Info adapter{"USB Serial Port (COM3)", "FT232R USB UART", "FTDI", "USB\\VID_0403&PID_6001\\A50285BI"};
    const std::string remembered = Com_Port_Entry(3, &adapter).stable;
    const std::vector<Port_Entry> after_replug{Com_Port_Entry(1, nullptr), Com_Port_Entry(3, nullptr),
                                               Com_Port_Entry(7, &adapter)};
    EXPECT_EQ(Port_To_Select(after_replug, remembered), 2);
}

TEST(Com_Port_Entry, Serial_Number_Only_When_The_Device_Has_One)
{
    EXPECT_EQ(Usb_Serial_Number("USB\\VID_0403&PID_6001\\A50285BI"), "A50285BI");
    EXPECT_EQ(Usb_Serial_Number("USB\\VID_2341&PID_0043\\85736323838351F0A1A1"), "85736323838351F0A1A1");
    // The first two ids yield the text after the last backslash. This id's last part holds '&', a
    // made-up serial, so it yields nothing.
    EXPECT_EQ(Usb_Serial_Number("USB\\VID_1A86&PID_7523\\5&2A7C8B3&0&2"), "");
    // Only ids in the USB\VID_..&PID_..\serial shape yield a serial. A different prefix, a missing
    // third part or an empty id give "".
    EXPECT_EQ(Usb_Serial_Number("FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000"), "");
    EXPECT_EQ(Usb_Serial_Number("USB\\VID_0403&PID_6001"), "");
    EXPECT_EQ(Usb_Serial_Number(""), "");
}
