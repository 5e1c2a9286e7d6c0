// What stands at or around the files the configurator writes on Windows: a folder is refused
// before anything is written, a device is written as a stream and stays one, a read-only file
// is refused, a replaced file keeps its attributes, and names in any script go through.
#include "Atomic_File.h"
#include "Path_Text.h"
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <windows.h>

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// wine answers some calls more simply than Windows; those checks wait for a real Windows.
bool Under_Wine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}
}

TEST(Atomic_File, Windows_Targets)
{
    const fs::path dir = New_Temp_Folder("atomic_windows_");

    // A folder where the file would go is refused at once, and stays.
    fs::create_directory(dir / "folder.xml");
    EXPECT_THROW(Atomic_File(dir / "folder.xml"), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(dir / "folder.xml"));

    // A device named for output is written as a stream: nothing is made on the disk. (wine's C
    // library does not see NUL as a device.)
    if (!Under_Wine()) Write_Output_File("NUL", "discarded", false);

    // A read-only file is refused and keeps its bytes; a hidden one stays hidden when replaced.
    Write_File_Atomic(dir / "locked.csv", "x");
    ::SetFileAttributesW((dir / "locked.csv").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_THROW(Write_Output_File(dir / "locked.csv", "y", false), std::runtime_error);
    EXPECT_EQ(Read(dir / "locked.csv"), "x");
    ::SetFileAttributesW((dir / "locked.csv").c_str(), FILE_ATTRIBUTE_NORMAL);
    Write_File_Atomic(dir / "hidden.xml", "old");
    ::SetFileAttributesW((dir / "hidden.xml").c_str(), FILE_ATTRIBUTE_HIDDEN);
    Write_File_Atomic(dir / "hidden.xml", "new");
    EXPECT_EQ(Read(dir / "hidden.xml"), "new");
    // wine's ReplaceFileW does not carry attributes over; Windows' does.
    if (!Under_Wine()) EXPECT_TRUE(::GetFileAttributesW((dir / "hidden.xml").c_str()) & FILE_ATTRIBUTE_HIDDEN);

    // A name in any script, written and replaced.
    const fs::path unicode = Path_Of(Text_Of(dir) + "\\Pr\xC3\xBC" "fstand \xE8\xAF\x95.xml");
    Write_File_Atomic(unicode, "1");
    Write_File_Atomic(unicode, "2");
    EXPECT_EQ(Read(unicode), "2");
    EXPECT_EQ(unicode.filename().wstring(), L"Pr\u00FC" L"fstand \u8BD5.xml");

    // Nothing but the targets is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
    Remove_Temp_Folder(dir);
}
