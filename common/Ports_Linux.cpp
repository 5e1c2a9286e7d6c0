// The serial ports of a Linux system: tty devices under /dev that are serial ports, probed by
// opening them, with the kernel's word on legacy ports and what it knows of a USB adapter
// from sysfs, and the adapter's stable name from the by-id links that udev keeps.
#include "Ports.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kinds[] = {"ttyUSB", "ttyACM", "ttyAMA", "rfcomm", "ttyS"};

// The kind prefix and the number of a port name, or -1 when it is no serial port name.
int Port_Kind(const std::string& name, long& number)
{
    for (int k = 0; k < static_cast<int>(std::size(kinds)); ++k) {
        const std::string prefix = kinds[k];
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            const std::string digits = name.substr(prefix.size());
            // isdigit takes an unsigned char's value: a name byte above 0x7F is negative as char.
            const auto is_digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
            if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), is_digit)) return -1;
            number = std::stol(digits);
            return k;
        }
    }
    return -1;
}

// Legacy 8250 ports exist as devices whether or not a UART is behind them; the kernel says
// which are real through the port type (0 = unknown).
bool Legacy_Port_Is_Real(const Port_Probe_Places& places, const std::string& name, int fd)
{
    std::ifstream type_file(places.sys_tty_dir / name / "type");
    int type = 0;
    if (type_file >> type) return type != 0;
    if (fd >= 0) {
        serial_struct info{};
        if (::ioctl(fd, TIOCGSERIAL, &info) == 0) return info.type != 0;
    }
    return false;
}

bool Is_Present(const Port_Probe_Places& places, const std::string& name, bool legacy)
{
    const fs::path path = places.dev_dir / name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const bool held = errno == EBUSY || errno == EACCES || errno == EPERM;
        return held && (!legacy || Legacy_Port_Is_Real(places, name, -1));
    }
    termios t{};
    bool present = ::tcgetattr(fd, &t) == 0;
    if (present && legacy) present = Legacy_Port_Is_Real(places, name, fd);
    ::close(fd);
    return present;
}

// A port name as a path in `dev_dir`; an absolute path stays as it is. Names given the
// Windows way ("\\.\ttyUSB0") lose that prefix first.
std::string Device_In(const fs::path& dev_dir, const std::string& name)
{
    std::string n = name;
    if (n.rfind("\\\\.\\", 0) == 0) n = n.substr(4);
    if (n.empty() || n.front() == '/') return n;
    return (dev_dir / n).string();
}

// The by-id links, sorted so that a device with several links always gets the same one.
std::vector<fs::path> By_Id_Links(const Port_Probe_Places& places)
{
    std::vector<fs::path> links;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(places.by_id_dir, ec)) links.push_back(entry.path());
    std::sort(links.begin(), links.end());
    return links;
}

// The first link that leads to the same device node as `device`; empty when none does.
// (std::filesystem::equivalent refuses device files.)
std::string Link_To(const std::vector<fs::path>& links, const fs::path& device)
{
    struct stat target {};
    if (device.empty() || ::stat(device.c_str(), &target) != 0) return {};
    for (const fs::path& link : links) {
        struct stat s {};
        if (::stat(link.c_str(), &s) == 0 && s.st_dev == target.st_dev && s.st_ino == target.st_ino)
            return link.string();
    }
    return {};
}

// One line of a sysfs attribute, with control bytes (a device names itself) made blanks and
// the ends trimmed.
std::string Sys_Attribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) return {};
    if (text.size() > 128) text.resize(128);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct Usb_Info {
    bool found = false;
    std::string product, manufacturer, serial;
};

// The USB device a tty belongs to sits a level or two above the tty's device in sysfs (above
// the interface); it is the one that carries a vendor id.
Usb_Info Usb_Device_Info(const Port_Probe_Places& places, const std::string& name)
{
    std::error_code ec;
    fs::path dir = fs::canonical(places.sys_tty_dir / name / "device", ec);
    if (ec) return {};
    for (int up = 0; up < 4 && dir.has_relative_path(); ++up, dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec)) continue;
        return {true, Sys_Attribute(dir / "product"), Sys_Attribute(dir / "manufacturer"),
                Sys_Attribute(dir / "serial")};
    }
    return {};
}

// "FT232R USB UART (A50285BI)": the product (or else the maker) and the serial number; without
// them the name of the by-id link, which says the same in one word.
std::string Adapter_Text(const Usb_Info& usb, const std::string& link)
{
    std::string about = usb.product.empty() ? usb.manufacturer : usb.product;
    if (!usb.serial.empty()) about = about.empty() ? usb.serial : about + " (" + usb.serial + ")";
    if (about.empty() && !link.empty()) about = fs::path(link).filename().string();
    return about;
}

} // namespace

Port_Probe_Places Default_Port_Places()
{
    Port_Probe_Places places;
    if (const char* extra = std::getenv("CAN20958_EXTRA_PORTS")) places.extra_ports = extra;
    return places;
}

std::vector<Port_Entry> List_Ports(const Port_Probe_Places& places)
{
    struct Found {
        int kind;
        long number;
        std::string name;
        bool operator<(const Found& o) const { return std::tie(kind, number) < std::tie(o.kind, o.number); }
    };
    std::vector<Found> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(places.dev_dir, ec)) {
        const std::string name = entry.path().filename().string();
        long number = 0;
        const int kind = Port_Kind(name, number);
        if (kind < 0) continue;
        if (Is_Present(places, name, std::string(kinds[kind]) == "ttyS")) found.push_back({kind, number, name});
    }
    std::sort(found.begin(), found.end());

    const std::vector<fs::path> links = By_Id_Links(places);
    std::vector<Port_Entry> ports;
    std::set<std::string> seen;
    for (const auto& f : found) {
        Port_Entry port;
        port.name = f.name;
        port.path = (places.dev_dir / f.name).string();
        const std::string link = Link_To(links, places.dev_dir / f.name);
        port.stable = link.empty() ? port.path : link;
        const Usb_Info usb = Usb_Device_Info(places, f.name);
        const std::string kind = kinds[f.kind];
        port.usb = usb.found || !link.empty() || kind == "ttyUSB" || kind == "ttyACM";
        if (port.usb) port.adapter = Adapter_Text(usb, link);
        // "ttyUSB0 — FT232R USB UART (A50285BI)"
        port.display = port.adapter.empty() ? f.name : f.name + " \u2014 " + port.adapter;
        ports.push_back(std::move(port));
        seen.insert(f.name);
    }
    Append_Extra_Ports(ports, seen, places.extra_ports, ':');
    return ports;
}

const char Port_Name_Help[] = "ttyUSB0 (opened as /dev/ttyUSB0) or an absolute path";
const char Port_Example[] = "ttyUSB0";

std::string Port_Device_Path(const std::string& name)
{
    return Device_In(Port_Probe_Places{}.dev_dir, name);
}

std::string Port_Stable_Name(const std::string& path, const Port_Probe_Places& places)
{
    const std::string link = Link_To(By_Id_Links(places), Device_In(places.dev_dir, path));
    return link.empty() ? path : link;
}

std::string Port_Argument(const Port_Entry& port)
{
    return port.stable != port.path && !port.stable.empty() ? port.stable : port.name;
}
