/*
 * Creates, lists and finds configuration folders under the PROJECTS folder, and refuses export
 * targets that are a configuration's own files. Create_Configuration checks a name in a fixed
 * order before it touches the disk, and New_Configuration opens the configuration only when that
 * returns 0. Listing, lookup and near-name suggestions all compare names through the same
 * ASCII-only upper-casing, so the order of Load_Existing_Configuration and the matches of
 * Search_Open_Conf agree on which names are equal. Find_Configuration falls back on that list to
 * suggest a name in its error.
 */
#include "Conf_Store.h"

#include "Atomic_File.h"
#include "Control_Chars.h"
#include "Entry_Name.h"
#include "File_Names.h"
#include "Path_Text.h"
#include "Text_Fill.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Only ASCII letters change; the bytes of UTF-8 sequences pass as they are, so non-ASCII letters
// are compared exactly.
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

namespace {

// A failure to create a folder in `projects_dir` that is the folder's fault, not the name's.
bool Folder_At_Fault(const std::error_code& ec)
{
    using std::errc;
    // These errors point at projects_dir or the file system; any other error of create_directory
    // is taken as the name's fault and reported as 105.
    for (const errc e : {errc::permission_denied, errc::operation_not_permitted, errc::read_only_file_system,
                         errc::no_such_file_or_directory, errc::not_a_directory, errc::no_space_on_device,
                         errc::too_many_symbolic_link_levels})
        if (ec == std::make_error_code(e)) return true;
    return false;
}

} // namespace

int Create_Configuration(const std::string& projects_dir, const std::string& name, std::string* why)
{
    if (name.empty())
        return 107;
    // A name is one folder under PROJECTS: a separator would reach other folders. A double
    // quote is refused too: the update tools' command lines are split at quotes.
    if (name.find_first_of(std::string("/\\\0\"", 4)) != std::string::npos)
        return 105;
    // Names that would show as something else, or break a line-by-line list of names.
    if (Has_Control_Char(name))
        return Conf_Name_Entry::Control_Character;
    if (Has_Bidi_Control(name))
        return Conf_Name_Entry::Bidi_Control;
    // The last check of the name itself; the disk is consulted only after it passes.
    if (!Name_Allowed_Here(name))
        return 105;
    const fs::path dir = Path_Of(Join_Path(projects_dir, name));
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        return 106;
    // After the check above, so that "." and ".." are refused as folders that exist.
    if (name[0] == '.')
        return Conf_Name_Entry::Hidden;
    // create_directory returns false without an error when something already holds the name, so
    // both are tested. A plain file of that name fails with an error outside the list above, which
    // gives 105.
    if (!fs::create_directory(dir, ec) || ec) {
        if (!Folder_At_Fault(ec)) return 105;
        if (why) *why = ec.message();
        return Conf_Name_Entry::Folder_Problem;
    }
    fs::create_directories(dir / "bin", ec); // a missing bin shows up where the compiler writes
    return 0;
}

std::string Create_Error_Text(int entry, const std::string& projects_dir, const std::string& why,
                              const std::function<std::string(int entry)>& catalogue)
{
    // Only entry 865 has placeholders: %1 gets projects_dir, %2 the system's reason.
    if (entry == Conf_Name_Entry::Folder_Problem) return Fill_Text(catalogue(entry), {projects_dir, why});
    return catalogue(entry);
}

std::optional<std::string> Projects_Folder_Problem(const std::string& projects_dir)
{
    const fs::path projects = Path_Of(projects_dir);
    // From the top down: the first folder on the way that fails is the cause.
    fs::path on_the_way;
    // A path iterates as its root, then each folder: "/a/b" gives "/", "a", "b", so on_the_way
    // grows to "/", "/a", "/a/b" and each is checked in that order.
    for (const fs::path& part : projects) {
        on_the_way /= part;
        std::error_code ec;
        const fs::file_status status = fs::status(on_the_way, ec);
        // A missing folder anywhere on the way is a workspace not made yet, so nothing is
        // reported.
        if (ec == std::make_error_code(std::errc::no_such_file_or_directory)) return std::nullopt;
        if (ec) return "Cannot use the folder \"" + Text_Of(on_the_way) + "\": " + ec.message();
        if (!fs::is_directory(status)) return "\"" + Text_Of(on_the_way) + "\" is not a folder";
    }
    std::error_code ec;
    // Opening a listing tests that the folder can be read; the iterator itself is not used.
    fs::directory_iterator listing(projects, ec);
    if (ec) return "Cannot read the folder \"" + projects_dir + "\": " + ec.message();
    return std::nullopt;
}

int New_Configuration(Program_State& state, const std::string& name, std::string* why)
{
    const int error = Create_Configuration(state.Projects_Dir, name, why);
    if (error != 0)
        return error;
    Open_Configuration(state, name);
    return 0;
}

std::vector<std::string> Load_Existing_Configuration(const std::string& projects_dir)
{
    std::vector<std::string> sl;
    std::error_code ec;
    // Listing stops at the first error and keeps what it gathered; a folder that cannot be opened
    // gives an empty list.
    for (fs::directory_iterator it(Path_Of(projects_dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = Text_Of(it->path().filename());
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code ec2;
        if (it->is_directory(ec2) && !ec2)
            sl.push_back(name);
    }
    // Names that are equal apart from case are ordered by their bytes, so the order is total:
    // "ABC" comes before "abc" because 'A' is less than 'a'.
    std::sort(sl.begin(), sl.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = Upper_Case(a), ub = Upper_Case(b);
        return ua != ub ? ua < ub : a < b;
    });
    return sl;
}

int Search_Open_Conf(const std::vector<std::string>& sl, const std::string& snc)
{
    // The first match wins: with "ABC" and "abc" both listed, "ABC", which sorts first.
    const std::string key = Upper_Case(snc);
    for (std::size_t i = 0; i < sl.size(); ++i)
        if (Upper_Case(sl[i]) == key)
            return static_cast<int>(i);
    return -1;
}

std::string Active_Conf_Name(const Program_State& state)
{
    // Conf_Dir is taken as Projects_Dir, one separator, then the name: "/p" and "/p/x" give skip 3
    // and "x". A Conf_Dir no longer than that gives an empty name.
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
    // A single rolling row: row[j] holds the distance from a's first i letters to b's first j, and
    // diagonal keeps the previous row's row[j-1] before it is overwritten. "Conf" and "conf" give
    // 0 because letters compare upper-cased; "conf" and "cnf" give 1.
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
    // A quarter of the typed length, kept between 1 and 3: "ab" gives 1, "gateway1" gives 2, a
    // 20-letter name gives 3.
    const std::size_t limit = std::clamp<std::size_t>(typed.size() / 4, 1, 3);
    std::optional<std::string> best;
    // Starting one past the limit takes only names within it; the strict comparison keeps the
    // first of equally near names in the list's order.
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
    // An existing folder wins over a configuration of the same name, and the argument is returned
    // as given.
    if (fs::is_directory(Path_Of(arg), ec)) return arg;
    if (Is_Entry_Name(arg) && fs::is_directory(Path_Of(Join_Path(projects_dir, arg)), ec))
        return Join_Path(projects_dir, arg);
    error = "\"" + arg + "\" is neither a folder nor a configuration in " + projects_dir;
    if (auto near = Nearest_Name(Load_Existing_Configuration(projects_dir), arg))
        error += "; did you mean \"" + *near + "\"?";
    return std::nullopt;
}

namespace {

bool Same_Name_Any_Case(const std::string& a, const std::string& b)
{
    return Upper_Case(a) == Upper_Case(b);
}

bool Same_Entry(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // equivalent reports an error when either path does not exist; that counts as not the same.
    const bool same = fs::equivalent(a, b, ec);
    return same && !ec;
}

} // namespace

void Refuse_Own_File(const std::string& conf_dir, const fs::path& target)
{
    const fs::path dir = Path_Of(conf_dir);
    const fs::path own[] = {dir / "ParGen.xml", dir / "var.xml", dir / "var2.xml", dir / "bin" / "bank_PG.bin",
                            dir / "bin" / "bank_Polls.bin"};
    // A link is written through to its file: that file is the one to compare.
    const fs::path destination = Follow_Links(target);
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(destination, ec));
    // A bare file name has no parent, and it lies in the current folder.
    const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
    for (const fs::path& file : own) {
        // An existing destination is compared by identity. A new one is compared by the folder it
        // would go into and by its name, case aside, so "PARGEN.XML" in the configuration folder
        // is refused before it exists.
        const bool same = exists ? Same_Entry(destination, file)
                                 : Same_Entry(folder, file.parent_path()) &&
                                       Same_Name_Any_Case(Text_Of(destination.filename()), Text_Of(file.filename()));
        if (same)
            throw std::runtime_error("\"" + Text_Of(target) + "\" is the configuration's own file \"" + Text_Of(file) +
                                     "\": the export would replace it; choose another file");
    }
}
