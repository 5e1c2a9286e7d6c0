/*
 * Formats the port list either as JSON lines or as aligned columns. Widths are measured over all
 * ports first, and each line is then padded to them. An adapter the system does not name is
 * printed as "-" in columns and as null in JSON.
 */
#include "Port_Listing.h"

#include "Json_Text.h"
#include "UTF8_Text.h"

#include <algorithm>

namespace {
// A port the system tells nothing more of has this in the adapter column.
constexpr const char* No_Adapter = "-";

// Columns line up by characters, not bytes: adapters name themselves in UTF-8.
std::size_t Width(const std::string& text)
{
    std::size_t width = 0;
    // Counts one character per step of UTF8_Char_Length, so a multi-byte name counts as its
    // visible characters.
    for (std::size_t at = 0; at < text.size(); at += UTF8_Char_Length(text, at)) ++width;
    return width;
}

std::string Padded(const std::string& text, std::size_t width)
{
    // The min keeps the subtraction from wrapping: with a target width of 4, a text of 6
    // characters gets no spaces rather than a huge count.
    return text + std::string(width - std::min(width, Width(text)), ' ');
}

std::string Json_Line(const Port_Entry& p)
{
    Json_Object o;
    o.Text("name", p.name).Text("display", p.display);
    // JSON keeps "no adapter" distinct from a real adapter named "-".
    if (p.adapter.empty()) o.Null("adapter");
    else o.Text("adapter", p.adapter);
    o.Text("path", p.path).Text("stable", p.stable).Boolean("usb", p.usb).Boolean("extra", p.extra);
    return o.Str() + "\n";
}
}

const char* const No_Ports_Text =
    "No serial port found. Plug the USB-to-CAN adapter in; a port of a simulator is listed when "
    "CAN20958_EXTRA_PORTS names it.";

std::string Port_Listing(const std::vector<Port_Entry>& ports, bool json)
{
    std::string out;
    if (json) {
        for (const Port_Entry& p : ports) out += Json_Line(p);
        return out;
    }
    const auto adapter = [](const Port_Entry& p) { return p.adapter.empty() ? std::string(No_Adapter) : p.adapter; };
    // The first pass finds the widest name and adapter. The second pass pads every line to those
    // widths, so all columns line up.
    std::size_t name_width = 0, adapter_width = 0;
    for (const Port_Entry& p : ports) {
        name_width = std::max(name_width, Width(p.name));
        adapter_width = std::max(adapter_width, Width(adapter(p)));
    }
    for (const Port_Entry& p : ports)
        out += Padded(p.name, name_width) + "  " + Padded(adapter(p), adapter_width) + "  " + p.stable + "\n";
    return out;
}
