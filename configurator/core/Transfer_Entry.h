#pragma once
// Catalogue entries of the request tables' CSV import and export and of the clipboard
// block paste, in the shared table-editing block.
namespace Transfer_Entry {
inline constexpr int Import_Menu = 804;        // "Import CSV..."
inline constexpr int Export_Menu = 805;        // "Export CSV..."
inline constexpr int Error_In_Line = 806;      // "Error in CSV line ", then the line and a rule
inline constexpr int Unknown_Column = 807;   // then the field number
inline constexpr int Duplicate_Column = 808;
inline constexpr int Missing_Column = 809;
inline constexpr int Field_Count = 810;
inline constexpr int Open_Quote = 811;
inline constexpr int Blank_COB = 812;
inline constexpr int Too_Many_Rows = 813;
inline constexpr int Unnamed_Column = 814;
inline constexpr int No_Header = 815;
inline constexpr int Replace_Question = 816;   // import over a table that holds data
inline constexpr int Cells_Dropped = 817;      // then the number of cells
inline constexpr int Cells_Not_Listed = 818;   // then the number of cells
inline constexpr int CSV_Files = 819;          // file-dialog filter names
inline constexpr int All_Files = 820;
inline constexpr int Control_Character = 850;  // then the column
inline constexpr int Cell_Too_Long = 851;      // then the column
inline constexpr int Not_UTF8 = 852;
inline constexpr int Not_Listed = 853;         // after the rule of an empty list cell
inline constexpr int Cells_Cut = 854;          // then the number of cells
inline constexpr int Bom_In_Line = 861;        // a byte-order mark that starts a later line
} // namespace Transfer_Entry
