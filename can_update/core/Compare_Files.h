#pragma once
// Read-back check: does the copy read from the device start with the bytes of the file?
#include <cstdint>
#include <string>

struct Compare_Result {
    bool Equal = false;
    bool Opened = false;          // both files could be opened
    std::uint64_t Offset = 0;     // first differing offset, when opened and not equal
    int Source_Byte = -1;
    int Copy_Byte = -1;           // -1: the copy ended before the source
};

// Compares and always deletes the copy. A copy shorter than the source is a mismatch.
Compare_Result Compare_Files_Detail(const std::string& source, const std::string& copy);
bool CompareFiles(const std::string& source, const std::string& copy);
// "first difference at offset 0x40: file 0x12, device 0x34" and the like.
std::string Describe_Mismatch(const Compare_Result& result);
// What names a read-back copy after its time: year, month, day, hour, minute, second and
// millisecond, each without leading zeros.
std::string Copy_Stamp();
