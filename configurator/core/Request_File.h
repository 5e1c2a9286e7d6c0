#pragma once
// var.xml and var2.xml: root COB_Request, the version comment after it, one empty `row`
// element per table row carrying the row's values as attributes.
#include "Request_Table.h"

#include <filesystem>
#include <pugixml.hpp>
#include <string_view>

struct Request_Load_Result {
    int rows_loaded = 0;
    int rows_left_out = 0;   // rows beyond the 500 the table holds; a save drops them
    int cells_cut = 0;       // texts cut to Max_Cell_Chars; a save keeps them cut
};

// Empties the table, then fills it from the file (a missing file leaves it empty). An
// error (file not well-formed, a missing attribute, a code that is not an integer)
// throws std::runtime_error naming the file, the row and the attribute; the rows read
// before it stay in the table (for a file that is not well-formed: the rows complete
// before the place of the error). A missing Max_Error reads as "0", a missing Mnemonic
// as empty; a text longer than a cell holds is cut.
Request_Load_Result Load_Request_File(const std::filesystem::path& path, Request_Table& table);

// Writes the rows up to the first blank COB-ID, attributes in their fixed order; the
// file is replaced atomically and errors throw with the path in the text.
void Save_Request_File(const std::filesystem::path& path, const Request_Table& table);

// A table row's attribute values as the file stores them, in column order (list cells as
// their codes).
std::vector<std::string> Request_Row_Values(const Request_Table& table, int row);
// The file's document for rows of attribute values in the column order of `kind`.
void Request_Document(Request_Kind kind, const std::vector<std::vector<std::string>>& rows,
                      pugi::xml_document& doc);

// Helpers shared with the compiler, which reads the same files. Rows count from 1.
// The row elements of a request file's root: its element children, in document order.
std::vector<pugi::xml_node> Request_File_Rows(const pugi::xml_document& doc);
// The attribute's text; a missing attribute throws naming file, row and attribute.
std::string_view Required_Attribute(const pugi::xml_node& row_node, const char* name,
                                    const std::filesystem::path& path, int row);
// Throws the "not an integer" error for an attribute.
[[noreturn]] void Throw_Not_Integer(const std::filesystem::path& path, int row,
                                    const char* name, std::string_view text);
