#pragma once
// Reading what the update tool writes for scripts (its log, its --json events) with Qt's own
// JSON parser, not with the tool's code.
#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <sstream>
#include <string>
#include <vector>

// Each line as a JSON object; a line that is not one, or not valid UTF-8, leaves `error` set.
inline std::vector<QJsonObject> Json_Objects(const std::string& text, std::string& error)
{
    std::vector<QJsonObject> objects;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)QString(utf8(QByteArray::fromStdString(line)));
        if (utf8.hasError()) error += "not UTF-8: " + line + "\n";
        QJsonParseError e{};
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(line), &e);
        if (e.error != QJsonParseError::NoError || !d.isObject()) error += "not a JSON object: " + line + "\n";
        else objects.push_back(d.object());
    }
    return objects;
}

inline std::string Text(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toString().toStdString(); }
inline long long Number(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toInteger(-1); }

inline std::string Sha256_Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}
