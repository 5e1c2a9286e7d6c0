// Language files come from translators' editors: with a byte-order mark, as plain UTF-8, or
// in the Western code page of older tools. Everything is turned into UTF-8 here.
#include "ULanguage.h"
#include "UTF8_Text.h"

#include <cstdint>

namespace {

void Append_UTF8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one (overlong forms,
// surrogates and values above U+10FFFF are invalid).
std::size_t UTF8_Sequence(std::string_view s, std::size_t i, char32_t& c)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = b(i);
    std::size_t n;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        c = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

bool Is_Valid_UTF8(std::string_view s)
{
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = UTF8_Sequence(s, i, c);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string From_UTF16(std::string_view s, bool big_endian)
{
    std::string out;
    const auto unit = [&](std::size_t i) -> char32_t {
        const unsigned char a = static_cast<unsigned char>(s[i]);
        const unsigned char b = static_cast<unsigned char>(s[i + 1]);
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < s.size(); i += 2) {
        char32_t u = unit(i);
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
        Append_UTF8(out, (b >= 0x80 && b <= 0x9F) ? CP1252_High[b - 0x80] : b);
    }
    return out;
}

} // namespace

std::string Repair_UTF8(std::string_view s)
{
    std::string out;
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = UTF8_Sequence(s, i, c);
        if (n == 0) {
            Append_UTF8(out, 0xFFFD);
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

const char* Encoding_Name(Text_Encoding encoding)
{
    switch (encoding) {
    case Text_Encoding::UTF8_BOM: return "UTF-8 with byte-order mark";
    case Text_Encoding::UTF16LE_BOM: return "UTF-16 little-endian with byte-order mark";
    case Text_Encoding::UTF16BE_BOM: return "UTF-16 big-endian with byte-order mark";
    case Text_Encoding::UTF8: return "UTF-8";
    case Text_Encoding::Windows1252: return "Windows-1252";
    }
    return "";
}

std::string Decode_Text_File(std::string_view bytes, Text_Encoding* encoding)
{
    Text_Encoding e;
    std::string out;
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
    if (encoding)
        *encoding = e;
    return out;
}
