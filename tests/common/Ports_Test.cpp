#include "Ports.h"

#include "Fake_Port_Tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class Fake_Dev : public ::testing::Test, public Fake_Port_Tree {};

} // namespace

TEST_F(Fake_Dev, Lists_Terminals_By_Kind_And_Number_Then_Extras)
{
    for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS1", "ttyS0"}) Add_Tty(n);
    std::ofstream(places.dev_dir / "ttyUSB3") << "not a terminal";
    std::ofstream(places.dev_dir / "ttyUSBx") << "";
    // A terminal whose name ends in bytes above 0x7F (an Arabic-Indic digit three, a
    // superscript one in Latin-1) is no serial port name.
    Add_Tty("ttyUSB\xD9\xA3");
    Add_Tty("ttyACM\xB9");
    // Only ttyS1 has a real UART behind it.
    fs::create_directories(places.sys_tty_dir / "ttyS0");
    std::ofstream(places.sys_tty_dir / "ttyS0" / "type") << "0\n";
    fs::create_directories(places.sys_tty_dir / "ttyS1");
    std::ofstream(places.sys_tty_dir / "ttyS1" / "type") << "4\n";
    places.extra_ports = "/tmp/sim a::/tmp/sim b:/tmp/sim a";

    const std::vector<std::string> expected = {"ttyUSB2", "ttyUSB10", "ttyACM0", "ttyS1", "/tmp/sim a", "/tmp/sim b"};
    EXPECT_EQ(EnumPorts(places), expected);
}

TEST_F(Fake_Dev, No_Ports_At_All)
{
    EXPECT_TRUE(EnumPorts(places).empty());
    places.dev_dir = root / "missing";
    places.by_id_dir = root / "missing";
    EXPECT_TRUE(List_Ports(places).empty());
}

TEST_F(Fake_Dev, Adapters_Show_What_The_System_Knows_Of_Them)
{
    struct Case {
        const char* tty;
        const char* by_id;   // nullptr: no link
        bool sysfs;
        Usb_Attributes usb;
        std::string display;
        bool usb_port;
    };
    const std::string dash = " \u2014 ";
    const Case cases[] = {
        {"ttyUSB0", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", true, {"FT232R USB UART", "FTDI", "A50285BI"},
         "ttyUSB0" + dash + "FT232R USB UART (A50285BI)", true},
        // Only the maker known; no link (udev not running).
        {"ttyUSB1", nullptr, true, {nullptr, "QinHeng", nullptr}, "ttyUSB1" + dash + "QinHeng", true},
        // A device that puts control bytes and blanks into its names shows them as blanks, trimmed.
        {"ttyACM0", "usb-Maker_CAN_0042-if00", true, {"  USB\x01" "CAN\t ", nullptr, "0042"},
         "ttyACM0" + dash + "USB CAN (0042)", true},
        {"ttyUSB2", nullptr, true, {nullptr, nullptr, "77"}, "ttyUSB2" + dash + "77", true},
        // No sysfs attributes: the link's name says it.
        {"ttyUSB3", "usb-1a86_USB2.0-Serial-if00-port0", false, {}, "ttyUSB3" + dash + "usb-1a86_USB2.0-Serial-if00-port0",
         true},
        {"ttyUSB4", nullptr, false, {}, "ttyUSB4", true},
        {"ttyAMA0", nullptr, false, {}, "ttyAMA0", false},
    };
    int bus = 1;
    for (const Case& c : cases) {
        Add_Tty(c.tty);
        if (c.by_id) Add_By_Id(c.by_id, c.tty);
        if (c.sysfs) Add_Usb_Device(c.tty, "1-" + std::to_string(bus++), c.usb);
    }
    Add_By_Id("usb-Gone_Adapter-if00-port0", "ttyUSB9");   // a link left behind leads nowhere
    places.extra_ports = "/tmp/can_sim";

    const std::vector<Port_Entry> ports = List_Ports(places);
    ASSERT_EQ(ports.size(), std::size(cases) + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tty);
        const auto it = std::find_if(ports.begin(), ports.end(), [&](const Port_Entry& p) { return p.name == c.tty; });
        ASSERT_NE(it, ports.end());
        EXPECT_EQ(it->display, c.display);
        EXPECT_EQ(it->path, Dev(c.tty));
        EXPECT_EQ(it->stable, c.by_id ? By_Id(c.by_id) : Dev(c.tty));
        EXPECT_EQ(it->usb, c.usb_port);
        EXPECT_FALSE(it->extra);
        // The configurator hands on the link when there is one, else the name as always.
        EXPECT_EQ(Port_Argument(*it), c.by_id ? By_Id(c.by_id) : std::string(c.tty));
        EXPECT_EQ(Port_Stable_Name(Dev(c.tty), places), c.by_id ? By_Id(c.by_id) : Dev(c.tty));
        EXPECT_EQ(Port_Stable_Name(c.tty, places), c.by_id ? By_Id(c.by_id) : std::string(c.tty));
    }
    const Port_Entry& sim = ports.back();
    EXPECT_EQ(sim.display, "/tmp/can_sim");
    EXPECT_EQ(sim.path, "/tmp/can_sim");
    EXPECT_EQ(Port_Argument(sim), "/tmp/can_sim");
    EXPECT_TRUE(sim.extra);
    EXPECT_FALSE(sim.usb);
    // A by-id path is its own stable name; so is a path nothing links to.
    EXPECT_EQ(Port_Stable_Name(By_Id(cases[0].by_id), places), By_Id(cases[0].by_id));
    EXPECT_EQ(Port_Stable_Name("/tmp/can_sim", places), "/tmp/can_sim");
}

TEST_F(Fake_Dev, A_Remembered_Adapter_Is_Found_Again_After_A_Replug)
{
    const std::string link = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    Add_Tty("ttyS4");
    Add_Tty("ttyUSB0");
    Add_By_Id(link, "ttyUSB0");
    Add_Tty("ttyUSB1");
    Add_By_Id("usb-FTDI_FT232R_USB_UART_B7700000-if00-port0", "ttyUSB1");
    std::vector<Port_Entry> ports = List_Ports(places);
    ASSERT_EQ(ports.size(), 2u);   // ttyS4 has no UART behind it
    const std::string remembered = ports[0].stable;
    EXPECT_EQ(remembered, By_Id(link));

    // Unplugged and plugged in again after the other adapter took ttyUSB0.
    Unplug("ttyUSB0");
    Unplug("ttyUSB1");
    Add_Tty("ttyUSB0");
    Add_By_Id("usb-FTDI_FT232R_USB_UART_B7700000-if00-port0", "ttyUSB0");
    Add_Tty("ttyUSB2");
    Add_By_Id(link, "ttyUSB2");
    ports = List_Ports(places);
    ASSERT_EQ(ports.size(), 2u);
    const int index = Port_To_Select(ports, remembered);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(ports[1].name, "ttyUSB2");

    // Still away: the remembered name is not in the list, the first adapter is taken.
    Unplug("ttyUSB2");
    EXPECT_EQ(Port_To_Select(List_Ports(places), remembered), 0);
}

TEST(Port_To_Select, Remembered_Port_Else_Adapter_Else_Extra_Else_First)
{
    const auto usb = [](std::string name) {
        Port_Entry p = Plain_Port(name);
        p.usb = true;
        return p;
    };
    const auto extra = [](std::string path) {
        Port_Entry p = Plain_Port(path);
        p.extra = true;
        return p;
    };
    Port_Entry by_id = usb("ttyUSB3");
    by_id.stable = "/dev/serial/by-id/usb-X";
    struct Case {
        const char* what;
        std::vector<Port_Entry> ports;
        std::string remembered;
        int expected;
    };
    const Case cases[] = {
        {"no ports", {}, "", -1},
        {"no ports, something remembered", {}, "/dev/ttyUSB0", -1},
        {"only legacy ports: the first", {Plain_Port("ttyS0"), Plain_Port("ttyS1")}, "", 0},
        {"an adapter before a legacy port", {Plain_Port("ttyS0"), usb("ttyACM0")}, "", 1},
        {"the simulated adapter before a legacy port", {Plain_Port("ttyS0"), extra("/tmp/sim")}, "", 1},
        {"a real adapter before the simulated one", {Plain_Port("ttyS0"), extra("/tmp/sim"), usb("ttyUSB0")}, "", 2},
        {"remembered by stable path", {usb("ttyUSB0"), by_id}, "/dev/serial/by-id/usb-X", 1},
        {"remembered by device path", {usb("ttyUSB0"), Plain_Port("ttyS0")}, "/dev/ttyS0", 1},
        {"remembered by name", {usb("ttyUSB0"), Plain_Port("ttyS0")}, "ttyS0", 1},
        {"remembered but gone", {Plain_Port("ttyS0"), usb("ttyUSB1")}, "/dev/serial/by-id/usb-X", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Port_To_Select(c.ports, c.remembered), c.expected);
    }
}

TEST(Port_Device_Path, Maps_Names_And_Keeps_Paths)
{
    EXPECT_EQ(Port_Device_Path("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(Port_Device_Path("\\\\.\\ttyACM1"), "/dev/ttyACM1");
    EXPECT_EQ(Port_Device_Path("/tmp/can_sim"), "/tmp/can_sim");
    EXPECT_EQ(Port_Device_Path(""), "");
}
