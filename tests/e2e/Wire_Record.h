#pragma once
// What crossed the simulator's line in a scenario, held against the record of the same scenario
// run by an earlier build of the update tool: the lines the tool sent and the lines it was sent,
// each as a count and a SHA-256, so that a change of a single byte or of the order shows.
//
//   WIRE_RECORD=1     write the scenarios' values into the record file instead of comparing
//   WIRE_DUMP=DIR     also write each scenario's lines to DIR/<scenario>.sent and .received, and
//                     when each frame reached the simulator to DIR/<scenario>.times
//   WIRE_TOOL=PATH    run this CAN_20958_Update instead of the one built here
//
// scripts/wire-compare records an older build and compares the two in full.
#include "Programs.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct Wire_Lines {
    std::vector<std::string> Sent, Received;  // escaped as in can_sim's log, without line ends
};

// The log of can_sim --log: one chunk per line, "> " what the tool sent, "< " what it was sent.
// The chunks of each direction are joined and cut after each LF, so that how the bytes were
// split by the pseudo-terminal does not matter.
inline Wire_Lines Read_Sim_Log(const std::string& path)
{
    std::string sent, received;
    std::istringstream in(Read_Bytes(path));
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line[1] != ' ') continue;  // "-- line closed ..."
        if (line[0] == '>') sent += line.substr(2);
        else if (line[0] == '<') received += line.substr(2);
    }
    auto split = [](const std::string& text) {
        std::vector<std::string> lines;
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            line += text[i];
            if (text[i] != '\\' || i + 1 >= text.size()) continue;
            line += text[++i];  // an escape is two characters or more; "\\n" is a line end
            if (text[i] != 'n') continue;
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) lines.push_back(line);
        return lines;
    };
    return {split(sent), split(received)};
}

inline std::string Wire_Digest(const std::vector<std::string>& lines)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const std::string& line : lines) {
        hash.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        hash.addData(QByteArrayView("\n", 1));
    }
    return hash.result().toHex().toStdString();
}

inline std::string Wire_Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The record file: "<scenario> sent|received <lines> <sha256>" per line.
class Wire_Records {
public:
    explicit Wire_Records(std::string path) : Path(std::move(path)) { Load(); }

    // The simulator's options that record when each frame arrived, while dumping.
    static std::vector<std::string> Timing_Options(const Temp_Dir& dir)
    {
        if (Wire_Env("WIRE_DUMP").empty()) return {};
        return {"--frame-times", dir / "frame_times.txt"};
    }

    // Nothing when the scenario's lines are those recorded, else what differs. In record mode
    // the lines are taken as the record.
    std::string Check(const std::string& scenario, const Wire_Lines& lines, const Temp_Dir& dir)
    {
        if (const std::string dump = Wire_Env("WIRE_DUMP"); !dump.empty()) {
            std::filesystem::create_directories(dump);
            std::ofstream(dump + "/" + scenario + ".times", std::ios::binary) << Read_Bytes(dir / "frame_times.txt");
            for (auto [suffix, part] : {std::pair{".sent", &lines.Sent}, std::pair{".received", &lines.Received}}) {
                std::ofstream out(dump + "/" + scenario + suffix, std::ios::binary);
                for (const std::string& line : *part) out << line << "\n";
            }
        }
        std::string problems;
        for (auto [direction, part] : {std::pair{"sent", &lines.Sent}, std::pair{"received", &lines.Received}}) {
            const std::string key = scenario + " " + direction;
            const std::string value = std::to_string(part->size()) + " " + Wire_Digest(*part);
            if (Wire_Env("WIRE_RECORD") == "1") {
                Entries[key] = value;
                Save();
                continue;
            }
            const auto found = Entries.find(key);
            if (found == Entries.end()) problems += key + ": not recorded\n";
            else if (found->second != value)
                problems += key + ": recorded " + found->second + ", now " + value + "\n";
        }
        return problems;
    }

private:
    void Load()
    {
        std::istringstream in(Read_Bytes(Path));
        for (std::string scenario, direction, count, digest; in >> scenario >> direction >> count >> digest;)
            Entries[scenario + " " + direction] = count + " " + digest;
    }
    void Save() const
    {
        std::ofstream out(Path, std::ios::binary);
        for (const auto& [key, value] : Entries) out << key << " " << value << "\n";
    }

    std::string Path;
    std::map<std::string, std::string> Entries;
};
