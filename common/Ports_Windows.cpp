// The serial ports of a Windows system: COM1 to COM256 probed by opening "\\.\COMn" (a port
// that opens or answers "access denied", held by another program, exists), with what the
// system's device information says of a USB adapter: its product, maker and serial number.
#include "Ports.h"

#include "Com_Port_Entry.h"
#include "Wide_Text.h"

#include <cstdlib>
#include <map>
#include <set>

#include <windows.h>
// devpkey.h defines its keys only where initguid.h came first.
#include <initguid.h>
#include <cfgmgr32.h>
#include <devguid.h>
#include <devpkey.h>
#include <setupapi.h>

namespace {

constexpr int Highest_Port = 256;

bool Is_Present(int number)
{
    const std::wstring device = L"\\\\.\\COM" + std::to_wstring(number);
    const HANDLE h = ::CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_ACCESS_DENIED;
    ::CloseHandle(h);
    return true;
}

std::string Registry_Property(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, reinterpret_cast<BYTE*>(text),
                                             sizeof text - sizeof(wchar_t), nullptr) ||
        type != REG_SZ)
        return {};
    return Utf8_Text(text);
}

std::string Bus_Reported_Description(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    wchar_t text[512] = {};
    DEVPROPTYPE type = 0;
    if (!::SetupDiGetDevicePropertyW(set, &device, &DEVPKEY_Device_BusReportedDeviceDesc, &type,
                                     reinterpret_cast<BYTE*>(text), sizeof text - sizeof(wchar_t), nullptr, 0) ||
        type != DEVPROP_TYPE_STRING)
        return {};
    return Utf8_Text(text);
}

std::wstring Port_Name_Of(HDEVINFO set, SP_DEVINFO_DATA& device)
{
    const HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_QUERY_VALUE);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof(wchar_t), type = 0;
    const bool ok = ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) ==
                        ERROR_SUCCESS &&
                    type == REG_SZ;
    ::RegCloseKey(key);
    return ok ? name : std::wstring();
}

// The USB device a port belongs to: the port itself or a parent (an FTDI port hangs below its
// bus driver, a CDC port below an interface of a composite device) whose id is a whole USB
// device's, "USB\VID_..&PID_..\serial".
std::string Usb_Instance_Of(DEVINST node)
{
    for (int up = 0; up < 4; ++up) {
        wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
        if (::CM_Get_Device_IDW(node, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) return {};
        const std::wstring text = id;
        if (text.rfind(L"USB\\", 0) == 0 && text.find(L"&MI_") == std::wstring::npos) return Utf8_Text(text);
        DEVINST parent = 0;
        if (::CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) return {};
        node = parent;
    }
    return {};
}

// What the device information says of each COM port it knows, by port number.
std::map<int, Com_Device_Info> Device_Information()
{
    std::map<int, Com_Device_Info> found;
    const HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return found;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        const std::wstring name = Port_Name_Of(set, device);
        if (name.size() < 4 || name.compare(0, 3, L"COM") != 0) continue;
        const int number = std::wcstol(name.c_str() + 3, nullptr, 10);
        if (number < 1 || number > Highest_Port) continue;
        Com_Device_Info info;
        info.friendly_name = Registry_Property(set, device, SPDRP_FRIENDLYNAME);
        info.maker = Registry_Property(set, device, SPDRP_MFG);
        info.product = Bus_Reported_Description(set, device);
        info.usb_instance = Usb_Instance_Of(device.DevInst);
        found[number] = std::move(info);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return found;
}

bool Starts_With_No_Case(const std::string& text, const char* prefix)
{
    return ::_strnicmp(text.c_str(), prefix, std::char_traits<char>::length(prefix)) == 0;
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
    const std::map<int, Com_Device_Info> info = Device_Information();
    std::vector<Port_Entry> ports;
    std::set<std::string> seen;
    for (int n = 1; n <= Highest_Port; ++n) {
        if (!Is_Present(n)) continue;
        const auto it = info.find(n);
        ports.push_back(Com_Port_Entry(n, it == info.end() ? nullptr : &it->second));
        seen.insert(ports.back().name);
    }
    // Extra ports are separated by ';', the separator of path lists on Windows.
    Append_Extra_Ports(ports, seen, places.extra_ports, ';');
    return ports;
}

const char Port_Name_Help[] = "COM3 (opened as \\\\.\\COM3) or a device path";
const char Port_Example[] = "COM3";

std::string Port_Device_Path(const std::string& name)
{
    // A device name ("COM3") lives in the device namespace; a path is opened as given.
    if (name.empty() || Starts_With_No_Case(name, "\\\\.\\") || Starts_With_No_Case(name, "\\\\?\\") ||
        name.find_first_of("\\/:") != std::string::npos)
        return name;
    return "\\\\.\\" + name;
}

std::string Port_Stable_Name(const std::string& path, const Port_Probe_Places&)
{
    const std::string device = Port_Device_Path(path);
    if (!Starts_With_No_Case(device, "\\\\.\\COM")) return path;
    const int number = std::atoi(device.c_str() + 7);
    const std::map<int, Com_Device_Info> info = Device_Information();
    const auto it = info.find(number);
    const Port_Entry port = Com_Port_Entry(number, it == info.end() ? nullptr : &it->second);
    return port.stable == port.path ? path : port.stable;
}

// The tool opens "\\.\" + what it is given, so it gets the port's name; the adapter's
// identity serves only to find it again in the lists.
std::string Port_Argument(const Port_Entry& port)
{
    return port.extra ? port.path : port.name;
}
