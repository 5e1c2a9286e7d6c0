#pragma once
// A fake /dev, /sys/class/tty and /dev/serial/by-id, with pseudo-terminals standing in for
// serial ports, for the port lists to be probed as on a machine with adapters plugged in.
#include "Ports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

// What sysfs tells of a USB adapter; a null field is a file the device does not have.
struct Usb_Attributes {
    const char* product = nullptr;
    const char* manufacturer = nullptr;
    const char* serial = nullptr;
};

class Fake_Port_Tree {
public:
    Fake_Port_Tree()
    {
        static std::atomic<int> count{0};
        root = std::filesystem::temp_directory_path()
            / ("fake_ports_" + std::to_string(::getpid()) + "_" + std::to_string(count++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "dev" / "serial" / "by-id");
        std::filesystem::create_directories(root / "sys");
        places.dev_dir = root / "dev";
        places.sys_tty_dir = root / "sys";
        places.by_id_dir = root / "dev" / "serial" / "by-id";
    }
    ~Fake_Port_Tree()
    {
        for (int fd : masters) ::close(fd);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    Fake_Port_Tree(const Fake_Port_Tree&) = delete;
    Fake_Port_Tree& operator=(const Fake_Port_Tree&) = delete;

    void Add_Tty(const std::string& name)
    {
        int master = -1, slave = -1;
        char path[256];
        ASSERT_EQ(::openpty(&master, &slave, path, nullptr, nullptr), 0);
        ::close(slave);
        masters.push_back(master);
        std::filesystem::create_symlink(path, places.dev_dir / name);
    }
    // A legacy port with a UART behind it, as the kernel reports it.
    void Add_Legacy_Tty(const std::string& name)
    {
        Add_Tty(name);
        std::filesystem::create_directories(places.sys_tty_dir / name);
        std::ofstream(places.sys_tty_dir / name / "type") << "4\n";
    }
    void Unplug(const std::string& name) { std::filesystem::remove(places.dev_dir / name); }
    // A by-id link as udev makes it: relative, into /dev.
    void Add_By_Id(const std::string& link, const std::string& tty)
    {
        std::filesystem::remove(places.by_id_dir / link);
        std::filesystem::create_symlink(std::filesystem::path("../..") / tty, places.by_id_dir / link);
    }
    // The tty's sysfs device under a USB device that carries the attributes. A ttyUSB port sits
    // below the interface, a ttyACM port's device is the interface itself.
    void Add_Usb_Device(const std::string& tty, const std::string& bus_port, Usb_Attributes a)
    {
        const std::filesystem::path usb = root / "devices" / "usb1" / bus_port;
        const std::filesystem::path interface = usb / (bus_port + ":1.0");
        const std::filesystem::path device = tty.rfind("ttyACM", 0) == 0 ? interface : interface / tty;
        std::filesystem::create_directories(device);
        std::ofstream(usb / "idVendor") << "0403\n";
        if (a.product) std::ofstream(usb / "product") << a.product << "\n";
        if (a.manufacturer) std::ofstream(usb / "manufacturer") << a.manufacturer << "\n";
        if (a.serial) std::ofstream(usb / "serial") << a.serial << "\n";
        std::filesystem::create_directories(places.sys_tty_dir / tty);
        std::filesystem::remove(places.sys_tty_dir / tty / "device");
        std::filesystem::create_symlink(device, places.sys_tty_dir / tty / "device");
    }
    std::string By_Id(const std::string& link) const { return (places.by_id_dir / link).string(); }
    std::string Dev(const std::string& name) const { return (places.dev_dir / name).string(); }

    std::filesystem::path root;
    Port_Probe_Places places;

private:
    std::vector<int> masters;
};
