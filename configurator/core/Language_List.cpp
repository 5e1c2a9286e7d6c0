/*
 * Lists the language files of several folders, sorted without regard to case, and works out which
 * page of six slots shows which of them and how that page turns. It also finds the flag picture
 * for a language and builds the page's label texts from catalogue entries. Update_Lang_Page takes
 * a language count and a 1-based page number, and Turn_Lang_Page keeps that number between 1 and
 * the page count.
 */
#include "Language_List.h"
#include "Path_Text.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares lowercase ASCII bytes first, and only names that differ just in case by their raw
// bytes, so the sort stays a strict order: "Italiano.lng" comes before "italiano.lng", since 'I'
// is 0x49 and 'i' is 0x69.
bool Less_Ignoring_Case(const std::string& a, const std::string& b)
{
    const auto r = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](char x, char y) {
                                                    return static_cast<unsigned char>(Lower(x))
                                                        < static_cast<unsigned char>(Lower(y));
                                                });
    if (r)
        return true;
    const bool equal_ignoring_case = !std::lexicographical_compare(
        b.begin(), b.end(), a.begin(), a.end(),
        [](char x, char y) { return static_cast<unsigned char>(Lower(x)) < static_cast<unsigned char>(Lower(y)); });
    return equal_ignoring_case && a < b; // a stable order for names equal but for case
}

} // namespace

std::vector<std::string> Create_Lang_List(const std::string& language_dir)
{
    return Create_Lang_List(std::vector<std::string>{language_dir});
}

std::vector<std::string> Create_Lang_List(const std::vector<std::string>& language_dirs)
{
    std::vector<std::string> list;
    std::set<std::string> seen;
    for (const std::string& dir : language_dirs) {
        std::error_code ec;
        // A folder that cannot be opened, or an error while stepping through it, ends that folder
        // only; the next folder is still searched.
        for (fs::directory_iterator it(Path_Of(dir), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = Text_Of(it->path().filename());
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".lng") != 0)
                continue;
            std::error_code ec2;
            const fs::file_status st = it->status(ec2);
            // The insert runs only for a regular file and before the write check, so a read-only
            // file still claims its name and hides a file of the same name in a later folder.
            if (ec2 || !fs::is_regular_file(st) || !seen.insert(name).second)
                continue;
            if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
                continue;
            list.push_back(name);
        }
    }
    std::sort(list.begin(), list.end(), Less_Ignoring_Case);
    return list;
}

std::string Lang_Name(const std::string& file_name)
{
    return file_name.size() >= 4 ? file_name.substr(0, file_name.size() - 4) : std::string();
}

Lang_Page Update_Lang_Page(int language_count, int page)
{
    Lang_Page p;
    p.page = page;
    // Rounds up: 13 languages give 3 pages, and on page 3 first is 12 and shown is 1, so only slot
    // 1 is visible.
    p.page_count = (language_count + 5) / 6;
    p.prev_visible = page != 1;
    p.next_visible = page < p.page_count; // with no language at all there is no next page either
    p.first = (page - 1) * Lang_Slots;
    // A page past the last one gives a negative difference, clamped to 0, so no slot is shown.
    p.shown = std::clamp(language_count - p.first, 0, Lang_Slots);
    for (int k = 1; k <= Lang_Slots; ++k)
        p.slot_visible[k - 1] = p.shown >= k; // with no language at all, no slot offers one
    return p;
}

int Turn_Lang_Page(int page, int page_count, bool forward)
{
    if (forward)
        return page_count >= page + 1 ? page + 1 : page;
    return page >= 2 ? page - 1 : page;
}

std::optional<std::string> Lang_Flag(const std::string& language_dir, const std::string& name)
{
    return Lang_Flag(std::vector<std::string>{language_dir}, name);
}

std::optional<std::string> Lang_Flag(const std::vector<std::string>& language_dirs, const std::string& name)
{
    // File names form the outer loop, so name.bmp in any folder wins over DefaultFlag.bmp in an
    // earlier one; an error while checking a path counts as no file.
    for (const std::string& file : {name + ".bmp", std::string("DefaultFlag.bmp")})
        for (const std::string& dir : language_dirs) {
            std::error_code ec;
            const std::string path = dir + static_cast<char>(fs::path::preferred_separator) + file;
            if (fs::is_regular_file(Path_Of(path), ec))
                return path;
        }
    return std::nullopt;
}

std::string Sel_Lang_Text(const Message_Catalogue& catalogue, const std::string& language_in_use)
{
    return catalogue.Get(304) + language_in_use;
}

std::string Page_Lang_Text(const Message_Catalogue& catalogue, int page, int page_count)
{
    // Entries and numbers are joined with no added spaces, so any spacing must come from the
    // catalogue texts.
    return catalogue.Get(305) + std::to_string(page) + catalogue.Get(306) + std::to_string(page_count);
}

std::string Change_Language_Question(const Message_Catalogue& catalogue, const std::string& from,
                                     const std::string& to)
{
    return catalogue.Get(316) + from + catalogue.Get(317) + to + catalogue.Get(318);
}
