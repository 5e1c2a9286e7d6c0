#include "Update_History.h"

#include "Path_Text.h"
#include "Program_State.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A path as the file it names: absolute and normal, links resolved where they exist, so that
// two ways of writing one file compare equal.
fs::path File_Of(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(Path_Of(path), ec);
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute : resolved).lexically_normal();
}

std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

} // namespace

std::string Update_Log_File(const std::string& workspace_dir)
{
    return Join_Path(Join_Path(workspace_dir, "LOG"), "updates.jsonl");
}

std::optional<Logged_Update> Last_Update_Of(const std::vector<Logged_Update>& lines, const std::string& conf_dir)
{
    const fs::path images = File_Of(Join_Path(Join_Path(conf_dir, "bin"), "bank_PG.bin"));
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->Operation != "update") continue;
        for (const auto& [role, path] : line->Files)
            if (role == "bank_PG.bin" && File_Of(path) == images) return *line;
    }
    return std::nullopt;
}

std::string Last_Update_Text(const Logged_Update& u)
{
    // The local time as the log wrote it, to the minute.
    std::string text = u.Start.size() >= 16 ? u.Start.substr(0, 10) + " " + u.Start.substr(11, 5) : u.Start;
    if (u.Bit_Rate > 0) text += ", " + std::to_string(u.Bit_Rate) + " bit/s";
    text += ":";
    for (std::size_t i = 0; i < u.Steps.size(); ++i)
        text += (i ? ", " : " ") + Upper(u.Steps[i].first) + " " + u.Steps[i].second;
    return text;
}
