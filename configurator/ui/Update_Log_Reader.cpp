/*
 * Opens the log, reads at most its last Update_Log_Tail bytes, and turns each newline-separated
 * piece that parses as a JSON object into a Logged_Update, keeping the order of the file.
 */
#include "Update_Log_Reader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::vector<Logged_Update> Read_Update_Log(const std::string& path)
{
    std::vector<Logged_Update> lines;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return lines;
    // A long production line makes a long log: its end holds the recent updates.
    if (file.size() > Update_Log_Tail) file.seek(file.size() - Update_Log_Tail);
    const QByteArray bytes = file.readAll();
    for (const QByteArray& text : bytes.split('\n')) {
        const QJsonDocument doc = QJsonDocument::fromJson(text);
        if (!doc.isObject()) continue;
        const QJsonObject o = doc.object();
        Logged_Update u;
        u.Start = o.value("start").toString().toStdString();
        u.Operation = o.value("operation").toString().toStdString();
        u.Port = o.value("port").toString().toStdString();
        // JSON numbers come back as doubles, so the bit rate is read as one and truncated; a
        // missing bit rate gives 0, and a missing exit code gives -1.
        u.Bit_Rate = static_cast<long long>(o.value("bit_rate").toDouble(0));
        u.Exit_Code = o.value("exit_code").toInt(-1);
        for (const QJsonValue& step : o.value("steps").toArray())
            u.Steps.emplace_back(step.toObject().value("step").toString().toStdString(),
                                 step.toObject().value("status").toString().toStdString());
        for (const QJsonValue& f : o.value("files").toArray())
            u.Files.emplace_back(f.toObject().value("role").toString().toStdString(),
                                 f.toObject().value("path").toString().toStdString());
        lines.push_back(std::move(u));
    }
    return lines;
}
