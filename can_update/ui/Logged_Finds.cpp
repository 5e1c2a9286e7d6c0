#include "Logged_Finds.h"

#include "Bounded_Read.h"
#include "Ports.h"

#include <QJsonDocument>
#include <QJsonObject>

std::vector<Logged_Find> Read_Logged_Finds(const std::string& path)
{
    std::vector<Logged_Find> finds;
    // A log that is not a regular file (a FIFO, a device, a link to one) has no finds to give;
    // its line is refused where it is written, with the reason.
    const std::optional<std::string> tail = Read_Bounded_File(path, Logged_Finds_Tail, File_Part::Tail);
    if (!tail) return finds;
    const QByteArray bytes = QByteArray::fromStdString(*tail);
    for (const QByteArray& text : bytes.split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        if (!doc.isObject()) continue;
        const QJsonObject o = doc.object();
        const QJsonValue rate = o.value("bit_rate");
        const QJsonValue stable = o.value("port_stable");
        if (!rate.isDouble() || !stable.isString() || rate.toDouble() <= 0 || rate.toDouble() > 0xFFFFFFFF) continue;
        finds.push_back({stable.toString().toStdString(), static_cast<std::uint32_t>(rate.toDouble())});
    }
    return finds;
}

std::optional<std::uint32_t> Remembered_Rate(const Log_Target& target, const std::string& port)
{
    if (!target.Enabled || target.Path.empty() || port.empty()) return std::nullopt;
    return Last_Found_Rate(Read_Logged_Finds(target.Path), Port_Stable_Name(Port_Device_Path(port)));
}
