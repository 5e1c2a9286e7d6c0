#include "Ports.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fake /dev with pseudo-terminals standing in for serial ports.
class Fake_Dev : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("ports_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "dev");
        fs::create_directories(root / "sys");
        places.dev_dir = root / "dev";
        places.sys_tty_dir = root / "sys";
    }
    void TearDown() override
    {
        for (int fd : masters) ::close(fd);
        fs::remove_all(root);
    }
    void Add_Tty(const std::string& name)
    {
        int master = -1, slave = -1;
        char path[256];
        ASSERT_EQ(::openpty(&master, &slave, path, nullptr, nullptr), 0);
        ::close(slave);
        masters.push_back(master);
        fs::create_symlink(path, places.dev_dir / name);
    }
    fs::path root;
    Port_Probe_Places places;
    std::vector<int> masters;
};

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
    EXPECT_TRUE(EnumPorts(places).empty());
}

TEST(Port_Device_Path, Maps_Names_And_Keeps_Paths)
{
    EXPECT_EQ(Port_Device_Path("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(Port_Device_Path("\\\\.\\ttyACM1"), "/dev/ttyACM1");
    EXPECT_EQ(Port_Device_Path("/tmp/can_sim"), "/tmp/can_sim");
    EXPECT_EQ(Port_Device_Path(""), "");
}
