// Language files come from translators' editors: with a byte-order mark, as plain UTF-8, or
// in the Western code page of older tools. Everything is turned into UTF-8 here.
#include "ULanguage.h"
#include "UTF8_Text.h"

#include <cstdint>

namespace {

// Each pair of bytes makes one code unit. A high surrogate followed by a low one becomes a single
// code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Any surrogate left without
// its partner becomes U+FFFD.
std::string From_UTF16(std::string_view s, bool big_endian)
{
    std::string out;
    const auto unit = [&](std::size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(s[i]);
        const unsigned char b = static_cast<unsigned char>(s[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    // With an odd byte count the loop ends one byte short of the end, and that last byte is
    // handled after the loop.
    for (; i + 1 < s.size(); i += 2) {
        char32_t u = unit(i);
        // i + 3 < s.size() makes sure a whole second unit is present before it is read; a high
        // surrogate in the last unit falls through to U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < s.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                Append_UTF8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        Append_UTF8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    if (i < s.size())
        Append_UTF8(out, 0xFFFD); // a lone trailing byte
    return out;
}

// 0x80..0x9F of Windows-1252; the five unassigned bytes keep their own value, as Windows does.
const char16_t CP1252_High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string From_Windows1252(std::string_view s)
{
    std::string out;
    for (const char ch : s) {
        const unsigned char b = static_cast<unsigned char>(ch);
        // Bytes below 0x80 and from 0xA0 up keep their own value as the code point, since
        // Windows-1252 and Latin-1 agree there. Only 0x80..0x9F go through the table, at index b -
        // 0x80.
        Append_UTF8(out, (b >= 0x80 && b <= 0x9F) ? CP1252_High[b - 0x80] : b);
    }
    return out;
}

} // namespace

const char* Encoding_Name(Text_Encoding encoding)
{
    switch (encoding) {
    case Text_Encoding::UTF8_BOM: return "UTF-8 with byte-order mark";
    case Text_Encoding::UTF16LE_BOM: return "UTF-16 little-endian with byte-order mark";
    case Text_Encoding::UTF16BE_BOM: return "UTF-16 big-endian with byte-order mark";
    case Text_Encoding::UTF8: return "UTF-8";
    case Text_Encoding::Windows1252: return "Windows-1252";
    }
    // Reached only for a value outside the five cases of the switch, which then get the empty
    // text.
    return "";
}

std::string Decode_Text_File(std::string_view bytes, Text_Encoding* encoding)
{
    Text_Encoding e;
    std::string out;
    // The byte-order marks are tested first, so that a marked file is not read as plain UTF-8 that
    // starts with a stray character. Only bytes that fail Is_Valid_UTF8 fall back to Windows-1252,
    // which accepts every byte. substr on a shorter input just gives a shorter piece, so a file of
    // one or two bytes compares without error.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        e = Text_Encoding::UTF8_BOM;
        out = Repair_UTF8(bytes.substr(3));
    } else if (bytes.substr(0, 2) == "\xFF\xFE") {
        e = Text_Encoding::UTF16LE_BOM;
        out = From_UTF16(bytes.substr(2), false);
    } else if (bytes.substr(0, 2) == "\xFE\xFF") {
        e = Text_Encoding::UTF16BE_BOM;
        out = From_UTF16(bytes.substr(2), true);
    } else if (Is_Valid_UTF8(bytes)) {
        e = Text_Encoding::UTF8;
        out = std::string(bytes);
    } else {
        e = Text_Encoding::Windows1252;
        out = From_Windows1252(bytes);
    }
    // A null `encoding` means the caller wants only the text.
    if (encoding)
        *encoding = e;
    return out;
}
