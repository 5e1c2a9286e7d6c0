// The platform-neutral part of the port lists: what is passed on and what is selected.
#include "Ports.h"

#include <algorithm>

std::vector<std::string> EnumPorts(const Port_Probe_Places& places)
{
    std::vector<std::string> names;
    for (const Port_Entry& port : List_Ports(places)) names.push_back(port.name);
    return names;
}

Port_Entry Plain_Port(const std::string& name_or_path)
{
    Port_Entry port;
    port.name = name_or_path;
    port.display = name_or_path;
    port.path = Port_Device_Path(name_or_path);
    port.stable = port.path;
    return port;
}

void Append_Extra_Ports(std::vector<Port_Entry>& ports, std::set<std::string>& seen, const std::string& list,
                        char separator)
{
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        const std::string path = list.substr(start, end - start);
        if (!path.empty() && seen.insert(path).second) {
            Port_Entry port = Plain_Port(path);
            port.extra = true;
            ports.push_back(std::move(port));
        }
        start = end + 1;
    }
}

int Port_To_Select(const std::vector<Port_Entry>& ports, const std::string& remembered)
{
    const auto first = [&](auto rule) {
        const auto it = std::find_if(ports.begin(), ports.end(), rule);
        return it == ports.end() ? -1 : static_cast<int>(it - ports.begin());
    };
    int index = -1;
    if (!remembered.empty())
        index = first([&](const Port_Entry& p) {
            return p.stable == remembered || p.path == remembered || p.name == remembered;
        });
    // Legacy ports such as ttyS0 are rarely where an adapter sits: an adapter goes first, then
    // a port named on purpose (the demo's simulated adapter).
    if (index < 0) index = first([](const Port_Entry& p) { return p.usb; });
    if (index < 0) index = first([](const Port_Entry& p) { return p.extra; });
    if (index < 0 && !ports.empty()) index = 0;
    return index;
}
