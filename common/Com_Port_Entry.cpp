/*
 * Builds the list entry of a Windows COM port from its number and, when the system has any, its
 * device information. The open path and the fallback stable key come from the number alone. A USB
 * adapter adds a description, and its instance id becomes the stable key only when
 * Usb_Serial_Number finds a serial in it.
 */
#include "Com_Port_Entry.h"

namespace {
std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// "USB Serial Port (COM3)" says the number the list already shows.
std::string Without_Port_Name(const std::string& friendly, const std::string& name)
{
    const std::string suffix = " (" + name + ")";
    if (friendly.size() > suffix.size() && friendly.compare(friendly.size() - suffix.size(), suffix.size(), suffix) == 0)
        return Trimmed(std::string_view(friendly).substr(0, friendly.size() - suffix.size()));
    return Trimmed(friendly);
}
}

std::string Usb_Serial_Number(std::string_view usb_instance)
{
    if (usb_instance.substr(0, 4) != "USB\\") return {};
    const auto slash = usb_instance.rfind('\\');
    const std::string_view last = usb_instance.substr(slash + 1);
    // A slash below 4 means the only backslash is the one after "USB", so the id has no last part
    // of its own; a last part holding '&' also gives nothing.
    if (slash < 4 || last.empty() || last.find('&') != std::string_view::npos) return {};
    return std::string(last);
}

Port_Entry Com_Port_Entry(int number, const Com_Device_Info* info)
{
    Port_Entry port;
    port.name = "COM" + std::to_string(number);
    port.path = "\\\\.\\" + port.name;
    port.stable = port.path;
    port.display = port.name;
    if (!info) return port;

    // Like the Linux lists: the product (or else the maker) and the serial number.
    const std::string serial = Usb_Serial_Number(info->usb_instance);
    std::string about = Trimmed(info->product);
    if (about.empty()) about = Without_Port_Name(info->friendly_name, port.name);
    if (about.empty()) about = Trimmed(info->maker);
    // With product "FT232R USB UART" and serial "A50285BI", about becomes "FT232R USB UART
    // (A50285BI)"; with no product, friendly name or maker, the serial stands alone.
    if (!serial.empty()) about = about.empty() ? serial : about + " (" + serial + ")";
    port.adapter = about;
    if (!about.empty()) port.display = port.name + " \u2014 " + about;
    port.usb = !info->usb_instance.empty();
    if (!serial.empty()) port.stable = info->usb_instance;
    return port;
}
