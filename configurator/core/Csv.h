#pragma once
// Comma-separated text as spreadsheets write and read it: fields separated by one delimiter,
// records by CR LF, LF or CR; a field that begins with a quote runs to the closing quote, a
// doubled quote inside standing for one, line breaks included.
#include <string>
#include <string_view>
#include <vector>

struct Csv_Record {
    int line;                          // physical line (1-based) where the record begins
    std::vector<std::string> fields;
};

struct Csv_Text {
    std::vector<Csv_Record> records;
    int open_quote_line = 0;           // a quoted field that never closes begins here; 0: none
};

// A line end after the last record does not start another one. A quote inside an unquoted
// field, or after a closing quote, is taken as it stands.
Csv_Text Parse_Csv(std::string_view text, char delimiter);

// Comma, semicolon or tab: the one of them found most often in the first line outside
// quotes; comma when none is found.
char Detect_Csv_Delimiter(std::string_view text);

// The field as it goes into a line: quoted, with its quotes doubled, when it holds the
// delimiter, a quote or a line break.
std::string Csv_Field(std::string_view value, char delimiter);

// A spreadsheet runs a cell that begins with "=", "+", "-" or "@" as a formula: such a value
// goes out behind an apostrophe, which the import takes away again. A value that already
// begins with apostrophes before one of them gets one more, so every value comes back as it was.
std::string Formula_Guarded(std::string_view value);
std::string Formula_Unguarded(std::string_view field);

// The fields joined by the delimiter, then `line_end`.
std::string Csv_Line(const std::vector<std::string>& fields, char delimiter, std::string_view line_end);
