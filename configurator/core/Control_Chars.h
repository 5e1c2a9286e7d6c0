#pragma once
// Characters that a text of the configurator (a cell, a configuration's name) may not hold:
// they are invisible or change what is shown around them, and XML 1.0 cannot keep most of
// the control characters at all.
#include <cstddef>
#include <string>
#include <string_view>

// The byte offset of the first control character of the UTF-8 `text`: C0 (U+0000 to U+001F,
// tab and line ends included), DEL (U+007F) or C1 (U+0080 to U+009F); npos when it holds none.
std::size_t Find_Control_Char(std::string_view text);

inline bool Has_Control_Char(std::string_view text)
{
    return Find_Control_Char(text) != std::string_view::npos;
}

// The rule of a table's cells: a control character other than tab, line feed and carriage
// return, the white space that XML keeps and that a spreadsheet's cell may hold (a multi-line
// description), which cells have always taken.
bool Has_Cell_Control_Char(std::string_view text);

// Whether the UTF-8 `text` holds a character that changes the direction of writing: the
// marks U+061C, U+200E and U+200F, the embeddings and overrides U+202A to U+202E, the
// isolates U+2066 to U+2069. A name holding one shows as another text.
bool Has_Bidi_Control(std::string_view text);

// `text` as a message may quote it: each control character and each of the bidi characters
// above written out ("\x1B", "\u202E"), so that it shows and moves nothing around it.
std::string Visible_Text(std::string_view text);
