#pragma once
// The language page of the options window as logic: which languages exist, which page
// shows which of them, and the texts the page is made of. The window only paints this.
#include "ULanguage.h"

#include <optional>
#include <string>
#include <vector>

constexpr int Lang_Slots = 6;

// The ".lng" files of `language_dir` (names with extension): plain files only, read-only
// ones (no owner write permission) left out, hidden ones kept; sorted without regard to case.
std::vector<std::string> Create_Lang_List(const std::string& language_dir);
// The same over several folders, searched in order: a name is judged by the first folder
// holding a file of that name, so a user's file hides a shipped one.
std::vector<std::string> Create_Lang_List(const std::vector<std::string>& language_dirs);

// The language name of a list entry: the file name without its last four characters.
std::string Lang_Name(const std::string& file_name);

struct Lang_Page {
    int page = 1;          // shown page, 1-based
    int page_count = 0;    // (N + 5) / 6
    bool prev_visible = false;
    bool next_visible = false;
    int first = 0;         // index into the list of slot 1
    int shown = 0;         // languages on this page (m), at most 6; 0 with an empty list
    bool slot_visible[Lang_Slots] = {};
};

Lang_Page Update_Lang_Page(int language_count, int page);

// The page after a click on "Next" (forward) or "Previous"; unchanged at either end.
int Turn_Lang_Page(int page, int page_count, bool forward);

// The flag to show for `name`: name.bmp, else DefaultFlag.bmp, else none.
std::optional<std::string> Lang_Flag(const std::string& language_dir, const std::string& name);
// The same over several folders: name.bmp from the first folder holding one, else the first
// DefaultFlag.bmp.
std::optional<std::string> Lang_Flag(const std::vector<std::string>& language_dirs, const std::string& name);

// Label texts of the page: entry 304 + language; entry 305 + page + entry 306 + page count.
std::string Sel_Lang_Text(const Message_Catalogue& catalogue, const std::string& language_in_use);
std::string Page_Lang_Text(const Message_Catalogue& catalogue, int page, int page_count);

// The confirmation question: entries 316, old, 317, new, 318.
std::string Change_Language_Question(const Message_Catalogue& catalogue, const std::string& from,
                                     const std::string& to);
