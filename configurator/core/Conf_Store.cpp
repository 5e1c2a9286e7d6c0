#include "Conf_Store.h"

#include "Entry_Name.h"
#include "File_Names.h"
#include "Path_Text.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

namespace fs = std::filesystem;

namespace {

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper_Case(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), Upper);
    return s;
}

} // namespace

int Create_Configuration(const std::string& projects_dir, const std::string& name)
{
    if (name.empty())
        return 107;
    // A name is one folder under PROJECTS: a separator would reach other folders. A double
    // quote is refused too: the update tools' command lines are split at quotes.
    if (name.find_first_of(std::string("/\\\0\"", 4)) != std::string::npos || !Name_Allowed_Here(name))
        return 105;
    const fs::path dir = Path_Of(Join_Path(projects_dir, name));
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return 106;
    if (!fs::create_directory(dir, ec) || ec)
        return 105;
    fs::create_directories(dir / "bin", ec); // a missing bin shows up where the compiler writes
    return 0;
}

int New_Configuration(Program_State& state, const std::string& name)
{
    const int error = Create_Configuration(state.Projects_Dir, name);
    if (error != 0)
        return error;
    Open_Configuration(state, name);
    return 0;
}

std::vector<std::string> Load_Existing_Configuration(const std::string& projects_dir)
{
    std::vector<std::string> sl;
    std::error_code ec;
    for (fs::directory_iterator it(Path_Of(projects_dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = Text_Of(it->path().filename());
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code ec2;
        if (it->is_directory(ec2) && !ec2)
            sl.push_back(name);
    }
    std::sort(sl.begin(), sl.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = Upper_Case(a), ub = Upper_Case(b);
        return ua != ub ? ua < ub : a < b;
    });
    return sl;
}

int Search_Open_Conf(const std::vector<std::string>& sl, const std::string& snc)
{
    const std::string key = Upper_Case(snc);
    for (std::size_t i = 0; i < sl.size(); ++i)
        if (Upper_Case(sl[i]) == key)
            return static_cast<int>(i);
    return -1;
}

std::string Active_Conf_Name(const Program_State& state)
{
    const std::size_t skip = state.Projects_Dir.size() + 1;
    return state.Conf_Dir.size() > skip ? state.Conf_Dir.substr(skip) : std::string();
}

int Preselect_Conf(const std::vector<std::string>& sl, const std::string& active_name)
{
    const int i = Search_Open_Conf(sl, active_name);
    if (i >= 0)
        return i;
    return sl.empty() ? -1 : 0;
}

namespace {

// Edits that turn one name into the other, letter case aside.
std::size_t Edit_Distance(const std::string& a, const std::string& b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const bool same = Upper(a[i - 1]) == Upper(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<std::string> Nearest_Name(const std::vector<std::string>& names, const std::string& typed)
{
    if (const int same = Search_Open_Conf(names, typed); same >= 0) return names[static_cast<std::size_t>(same)];
    const std::size_t limit = std::clamp<std::size_t>(typed.size() / 4, 1, 3);
    std::optional<std::string> best;
    std::size_t best_distance = limit + 1;
    for (const std::string& name : names)
        if (const std::size_t d = Edit_Distance(name, typed); d < best_distance) {
            best = name;
            best_distance = d;
        }
    return best;
}

std::optional<std::string> Find_Configuration(const std::string& projects_dir, const std::string& arg,
                                              std::string& error)
{
    std::error_code ec;
    if (fs::is_directory(Path_Of(arg), ec)) return arg;
    if (Is_Entry_Name(arg) && fs::is_directory(Path_Of(Join_Path(projects_dir, arg)), ec))
        return Join_Path(projects_dir, arg);
    error = "\"" + arg + "\" is neither a folder nor a configuration in " + projects_dir;
    if (auto near = Nearest_Name(Load_Existing_Configuration(projects_dir), arg))
        error += "; did you mean \"" + *near + "\"?";
    return std::nullopt;
}
