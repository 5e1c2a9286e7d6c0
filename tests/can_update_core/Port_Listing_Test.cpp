// --list-ports on a fake port tree: the window's ports, for a person and for a script.
#include "Port_Listing.h"

#include "../common/Fake_Port_Tree.h"

#include <gtest/gtest.h>

namespace {
// Mixing in Fake_Port_Tree makes Add_Tty, Add_By_Id, Dev, By_Id and places members of each test,
// so every test starts from its own empty tree.
class Port_Listing_Test : public ::testing::Test, public Fake_Port_Tree {};
}

TEST_F(Port_Listing_Test, Name_Adapter_And_Stable_Path_In_Columns_Or_As_Json)
{
    // ttyUSB0 gets a by-id link, so its stable path is that link rather than the /dev node; its
    // USB strings give the adapter as product with the serial in parentheses.
    Add_Tty("ttyUSB0");
    Add_By_Id("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "ttyUSB0");
    Add_Usb_Device("ttyUSB0", "1-1", {"FT232R USB UART", "FTDI", "A50285BI"});
    // An adapter that names itself beyond ASCII: columns line up by characters.
    Add_Tty("ttyACM0");
    // With no maker and no serial the adapter is the product alone, and without a by-id link the
    // stable path stays the /dev node.
    Add_Usb_Device("ttyACM0", "1-2", {"USB\u2013CAN", nullptr, nullptr});
    Add_Legacy_Tty("ttyS0");
    // An extra port path, space included, is listed as itself for name, path and stable path, with
    // extra true and no adapter.
    places.extra_ports = "/tmp/can sim";
    const std::vector<Port_Entry> ports = List_Ports(places);

    const std::string by_id = By_Id("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // The name column is as wide as the longest name plus two spaces (12 + 2 for /tmp/can sim),
    // the adapter column 26 + 2; the en dash counts as one character.
    EXPECT_EQ(Port_Listing(ports, false),
              "ttyUSB0       FT232R USB UART (A50285BI)  " + by_id + "\n"
              "ttyACM0       USB\u2013CAN                     " + Dev("ttyACM0") + "\n"
              "ttyS0         -                           " + Dev("ttyS0") + "\n"
              "/tmp/can sim  -                           /tmp/can sim\n");
    // Builds one JSON object per line in Port_Listing's key order; an empty adapter becomes null,
    // and display is the name, followed by an em dash and the adapter when there is one.
    const auto object = [](const std::string& name, const std::string& display, const std::string& adapter,
                           const std::string& path, const std::string& stable, bool usb, bool extra) {
        return "{\"name\":\"" + name + "\",\"display\":\"" + display + "\",\"adapter\":" +
               (adapter.empty() ? "null" : "\"" + adapter + "\"") + ",\"path\":\"" + path + "\",\"stable\":\"" +
               stable + "\",\"usb\":" + (usb ? "true" : "false") + ",\"extra\":" + (extra ? "true" : "false") + "}\n";
    };
    EXPECT_EQ(Port_Listing(ports, true),
              object("ttyUSB0", "ttyUSB0 \u2014 FT232R USB UART (A50285BI)", "FT232R USB UART (A50285BI)", Dev("ttyUSB0"),
                     by_id, true, false) +
                  object("ttyACM0", "ttyACM0 \u2014 USB\u2013CAN", "USB\u2013CAN", Dev("ttyACM0"), Dev("ttyACM0"), true, false) +
                  object("ttyS0", "ttyS0", "", Dev("ttyS0"), Dev("ttyS0"), false, false) +
                  object("/tmp/can sim", "/tmp/can sim", "", "/tmp/can sim", "/tmp/can sim", false, true));
}

// No ports give empty output in both forms: no header line and no newline.
TEST_F(Port_Listing_Test, No_Port_Is_No_Line)
{
    const std::vector<Port_Entry> ports = List_Ports(places);
    ASSERT_TRUE(ports.empty());
    EXPECT_EQ(Port_Listing(ports, false), "");
    EXPECT_EQ(Port_Listing(ports, true), "");
}
