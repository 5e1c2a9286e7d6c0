#pragma once
// Catalogue entries of what the configurator says about its files and folders.
namespace File_Entry {
inline constexpr int Changed_On_Disk = 855;    // %1: the file; answered Reload, Overwrite or Cancel
inline constexpr int Reload = 856;
inline constexpr int Overwrite = 857;
inline constexpr int Cells_Cut_On_Load = 858;  // %1: the file, %2: how many texts, %3: the backup
inline constexpr int Workspace_Not_Writable = 859;   // %1: the folder
} // namespace File_Entry
