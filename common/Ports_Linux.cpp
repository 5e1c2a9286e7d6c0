// The serial ports of a Linux system: tty devices under /dev that are serial ports, probed by
// opening them, with the kernel's word on legacy ports from sysfs.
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

} // namespace

Port_Probe_Places Default_Port_Places()
{
    Port_Probe_Places places;
    if (const char* extra = std::getenv("CAN20958_EXTRA_PORTS")) places.extra_ports = extra;
    return places;
}

std::vector<std::string> EnumPorts(const Port_Probe_Places& places)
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

    std::vector<std::string> ports;
    std::set<std::string> seen;
    for (const auto& f : found) {
        ports.push_back(f.name);
        seen.insert(f.name);
    }
    std::size_t start = 0;
    while (start <= places.extra_ports.size()) {
        std::size_t end = places.extra_ports.find(':', start);
        if (end == std::string::npos) end = places.extra_ports.size();
        const std::string path = places.extra_ports.substr(start, end - start);
        if (!path.empty() && seen.insert(path).second) ports.push_back(path);
        start = end + 1;
    }
    return ports;
}

std::string Port_Device_Path(const std::string& name)
{
    std::string n = name;
    if (n.rfind("\\\\.\\", 0) == 0) n = n.substr(4);
    if (n.empty() || n.front() == '/') return n;
    return "/dev/" + n;
}
