/*
 * Checks a read-back copy against its source file byte by byte, records the first place where they
 * differ, and turns that into text. Copy_Stamp gives a time-based name for a copy.
 */
#include "Compare_Files.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

Compare_Result Compare_Files_Detail(const std::string& source, const std::string& copy)
{
    Compare_Result result;
    {
        std::ifstream a(source, std::ios::binary), b(copy, std::ios::binary);
        if (a && b) {
            result.Opened = true;
            char x[200], y[200];
            std::uint64_t offset = 0;
            result.Equal = true;
            while (result.Equal) {
                a.read(x, sizeof x);
                std::streamsize n = a.gcount();
                if (n <= 0) break;
                // The copy is read only as far as the source chunk reaches, so a copy longer than
                // the source can still be equal. E.g. a 450-byte source and a 400-byte copy: the
                // third chunk gives n 50 and m 0, so the mismatch is at offset 400 with Copy_Byte
                // -1.
                b.read(y, n);
                std::streamsize m = b.gcount();
                for (std::streamsize i = 0; i < n; ++i) {
                    if (i >= m || x[i] != y[i]) {
                        result.Equal = false;
                        result.Offset = offset + static_cast<std::uint64_t>(i);
                        result.Source_Byte = static_cast<unsigned char>(x[i]);
                        result.Copy_Byte = i < m ? static_cast<unsigned char>(y[i]) : -1;
                        break;
                    }
                }
                offset += static_cast<std::uint64_t>(n);
            }
            if (a.bad()) result.Equal = false;
        }
    }
    // Runs whether or not the files opened or matched.
    std::remove(copy.c_str());
    return result;
}

bool CompareFiles(const std::string& source, const std::string& copy)
{
    return Compare_Files_Detail(source, copy).Equal;
}

std::string Describe_Mismatch(const Compare_Result& r)
{
    char text[160];
    if (!r.Opened)
        return "the file or its read-back copy could not be opened";
    if (r.Copy_Byte < 0)
        std::snprintf(text, sizeof text, "the read-back ends at offset 0x%llX (file byte 0x%02X)",
                      static_cast<unsigned long long>(r.Offset), r.Source_Byte);
    else
        std::snprintf(text, sizeof text, "first difference at offset 0x%llX: file 0x%02X, device 0x%02X",
                      static_cast<unsigned long long>(r.Offset), r.Source_Byte, r.Copy_Byte);
    return text;
}

std::string Copy_Stamp()
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Only the milliseconds within the current second, 0 to 999.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    return std::to_string(tm.tm_year + 1900) + std::to_string(tm.tm_mon + 1) + std::to_string(tm.tm_mday) +
           std::to_string(tm.tm_hour) + std::to_string(tm.tm_min) + std::to_string(tm.tm_sec) +
           std::to_string(ms);
}
