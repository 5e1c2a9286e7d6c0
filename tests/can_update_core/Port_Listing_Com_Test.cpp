// --list-ports with COM ports as Windows lists them: the adapter's USB instance id and the
// device paths hold backslashes, which the columns keep and JSON escapes.
#include "Port_Listing.h"

#include "Com_Port_Entry.h"

#include <gtest/gtest.h>

TEST(Port_Listing_Com, Com_Ports_In_Columns_And_As_Json)
{
    Com_Device_Info ftdi;
    ftdi.product = "FT232R USB UART";
    ftdi.usb_instance = "USB\\VID_0403&PID_6001\\A50285BI";
    const std::vector<Port_Entry> ports{Com_Port_Entry(1, nullptr), Com_Port_Entry(12, &ftdi)};

    EXPECT_EQ(Port_Listing(ports, false),
              "COM1   -                           \\\\.\\COM1\n"
              "COM12  FT232R USB UART (A50285BI)  USB\\VID_0403&PID_6001\\A50285BI\n");
    EXPECT_EQ(Port_Listing(ports, true),
              "{\"name\":\"COM1\",\"display\":\"COM1\",\"adapter\":null,\"path\":\"\\\\\\\\.\\\\COM1\","
              "\"stable\":\"\\\\\\\\.\\\\COM1\",\"usb\":false,\"extra\":false}\n"
              "{\"name\":\"COM12\",\"display\":\"COM12 \u2014 FT232R USB UART (A50285BI)\","
              "\"adapter\":\"FT232R USB UART (A50285BI)\",\"path\":\"\\\\\\\\.\\\\COM12\","
              "\"stable\":\"USB\\\\VID_0403&PID_6001\\\\A50285BI\",\"usb\":true,\"extra\":false}\n");
}
