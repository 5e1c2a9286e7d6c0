#pragma once
// The message catalogue: every user-visible text of the configurator, by number, and the
// language files that replace entries of it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr int Catalogue_Entries = 900;

struct Builtin_Text {
    int index;
    const char* text;
};

// The listed built-in entries in index order (Builtin_Texts.cpp).
std::span<const Builtin_Text> Builtin_Texts();

class Message_Catalogue {
public:
    // 0 until the built-in texts are loaded, then 900.
    int Catalogue_Size() const { return static_cast<int>(entries_.size()); }

    // Empties the list and fills all 900 entries: the built-in texts, a single blank elsewhere.
    void Load_Builtin();

    // Out-of-range indexes throw std::out_of_range: a window asking for a text that does not
    // exist is a programming fault, not something to paper over with an empty caption.
    const std::string& Get(int index) const;
    void Put(int index, std::string text);

private:
    std::vector<std::string> entries_;
};

// ---- language files ----

enum class Line_Kind {
    Sets_Entry,   // the line puts `text` into entry `index`
    Not_STR,      // the trimmed line does not begin with "STR"
    No_Equals,    // no "=" in the line
    Bad_Number,   // the text between "STR" and "=" is not a decimal integer
    Out_Of_Range, // the number is below 0 or not below the catalogue size
    Empty_Text,   // nothing after "="
    Only_Remark,  // nothing left before the "/#/" remark
};

struct Language_Line {
    Line_Kind kind = Line_Kind::Not_STR;
    int index = -1;
    std::string text;
};

// Reads one line of a language file (UTF-8) as the catalogue reader does.
Language_Line Parse_Language_Line(std::string_view line, int catalogue_size);

// Which encoding a language file was read in.
enum class Text_Encoding { UTF8_BOM, UTF16LE_BOM, UTF16BE_BOM, UTF8, Windows1252 };
const char* Encoding_Name(Text_Encoding encoding);

// Converts the bytes of a language file to UTF-8: a byte-order mark decides; without one the
// bytes are taken as UTF-8 when they are valid UTF-8, else as Windows-1252.
std::string Decode_Text_File(std::string_view bytes, Text_Encoding* encoding = nullptr);

// Splits at CR LF, CR or LF.
std::vector<std::string> Split_Lines(std::string_view text);

// Reads a whole language file: a regular file of at most Language_File_Limit bytes.
// nullopt when it cannot be read; `why` then receives the reason, naming the file.
std::optional<std::string> Read_File_Bytes(const std::filesystem::path& path, std::string* why = nullptr);

// Applies a language file on top of the catalogue. A file that cannot be read changes
// nothing and gives false, with the reason in `why`.
bool Apply_Language_File(Message_Catalogue& catalogue, const std::filesystem::path& path,
                         std::string* why = nullptr);

// Built-in texts, then the file of `language` in `language_dir`; when that file is missing,
// or `language` is no plain file name (a separator, "." or ".."), `language` becomes
// "English" and English.lng is applied if present. A file that is there but cannot be read
// (not a regular file, too large) is skipped: the result then says why.
std::optional<std::string> Rebuild_Catalogue(Message_Catalogue& catalogue, const std::string& language_dir,
                                             std::string& language);
// The same over several folders, searched in order: the first one holding a file wins.
std::optional<std::string> Rebuild_Catalogue(Message_Catalogue& catalogue,
                                             const std::vector<std::string>& language_dirs, std::string& language);

// Writes the catalogue as a language file that reads back to the same catalogue: UTF-8 with
// byte-order mark, CR LF, one "STRn = text" line per entry that is not a single blank.
// Entries that the format cannot carry (a line break, a pilcrow or "/#/") are returned in `unwritable` and left out.
std::string Write_Language_File(const Message_Catalogue& catalogue, std::vector<int>* unwritable = nullptr);
