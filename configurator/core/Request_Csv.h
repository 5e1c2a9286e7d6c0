#pragma once
// The request tables as CSV for spreadsheets. Export: a header line with the file's
// attribute names (or the window's column titles) in the file's order, then one line per row
// with the values exactly as the file stores them; UTF-8 with a byte-order mark (or without),
// comma, CR LF. Import takes what spreadsheets write and applies the checks of the window's
// OK to every row.
#include "Request_Table.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A CSV file is read only up to this size; 500 rows of a table stay far below it.
inline constexpr std::size_t Max_Csv_Bytes = 16 * 1024 * 1024;

struct Csv_Export {
    std::string bytes;
    int rows = 0;
};

// How an export is written. The byte-order mark makes spreadsheets read UTF-8 ("°C") as
// such; tools that want plain UTF-8 go without. `titles` (one per data column, in column
// order) head the columns in place of the attribute names.
struct Csv_Style {
    bool bom = true;
    std::vector<std::string> titles;
};

// The window's column titles of `kind`, from `catalogue` (an entry's text), blanks trimmed.
std::vector<std::string> Request_Column_Titles(Request_Kind kind, const std::function<std::string(int entry)>& catalogue);

// Header and rows of attribute values (in the column order of `kind`) as CSV, every value
// Formula_Guarded.
Csv_Export Request_Csv(Request_Kind kind, const std::vector<std::vector<std::string>>& rows, const Csv_Style& style = {});
// The rows of a request file as it stores them. A missing Max_Error reads as "0" and a
// missing Mnemonic as empty, as the window loads them; a missing file gives no rows; a
// file that is not well-formed or a row without another attribute throws naming both.
Csv_Export Request_Csv_From_File(const std::filesystem::path& file, Request_Kind kind, const Csv_Style& style = {});
// The rows that OK would save from the table, as the file would store them.
Csv_Export Request_Csv_From_Table(const Request_Table& table, const Csv_Style& style = {});

// An error never quotes the file: it names the line and the column (by the table's own name
// or the field's number), so nothing of a file that is no CSV at all is shown.
struct Csv_Import_Error {
    int line = 0;          // CSV line, 1 being the header line
    int entry = 0;         // the rule's catalogue entry
    std::string detail;    // follows the rule's text: a column name, a field number, a count
    int note = 0;          // a catalogue entry after that, or 0
    bool operator==(const Csv_Import_Error&) const = default;
};

struct Csv_Import {
    explicit Csv_Import(Request_Kind kind) : table(kind) {}
    Request_Table table;   // the rows read; complete only without an error
    int rows = 0;
    std::optional<Csv_Import_Error> error;
};

// Reads CSV bytes (UTF-8 with or without byte-order mark, or what Decode_Text_File reads)
// into a table. Comma, semicolon or tab are told from the header line, which names the
// columns in any order (attribute names, the built-in column titles or the given `titles`,
// letter case and blanks at either end aside); a missing Max_Error column gives "0" and a
// missing Mnemonic column empty cells. The list columns take a code or a list text. Empty
// lines are skipped. The first error in line order is returned. A file with UTF-8 text in it
// may not hold a byte that is not UTF-8 (it is not read as another code page then), nor a
// byte-order mark at the start of a later line (files joined); a cell may not hold a control
// character (Has_Cell_Control_Char), nor more than Max_Cell_Chars characters.
// The apostrophe of Formula_Guarded is taken away.
Csv_Import Request_Table_From_Csv(std::string_view bytes, Request_Kind kind,
                                  const std::vector<std::string>& titles = {});

// Request_Table_From_Csv; only when every row passes is `table_file` replaced (atomically,
// a read-only file refused, errors thrown naming it).
Csv_Import Import_Request_Csv(std::string_view bytes, Request_Kind kind, const std::filesystem::path& table_file,
                              const std::vector<std::string>& titles = {});

// "Error in CSV line " + line + the rule's text + detail + the note's text. `catalogue` gives
// an entry's text.
std::string Csv_Import_Error_Text(const Csv_Import_Error& error, const std::function<std::string(int entry)>& catalogue);
