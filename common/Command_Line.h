#pragma once
// The update tool's command-line rule, shared with the configurator's launcher so that
// the string one program builds is read back the same way by the other.
#include <string>
#include <string_view>
#include <vector>

// Blanks (space, tab) separate arguments; a double quote opens or closes a quoted stretch
// in which blanks belong to the argument; quotes are removed; a backslash is an ordinary
// character. Inside a quoted stretch two quotes in a row stand for one quote that belongs
// to the argument ("a""b" is a"b), so any text can be carried; a line without such a pair
// splits as it always did. An empty argument (such as "") ends the list.
std::vector<std::string> Split_Command_Line(std::string_view line);

// `arg` as one quoted stretch, its quotes doubled: Split_Command_Line gives `arg` back.
// Text without quotes only gains the two enclosing quotes.
std::string Quote_Argument(std::string_view arg);

// What follows the program's name in a command line as Windows hands it to a program: the
// name stands first, in quotes or up to the first blank, and is not split by the rule above.
std::string_view After_Program_Name(std::string_view line);
