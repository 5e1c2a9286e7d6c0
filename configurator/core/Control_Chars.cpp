/*
 * Finds and writes out the characters that names and cells refuse. Each check works on UTF-8
 * bytes, looking for the exact byte sequences of its characters without decoding the whole text.
 * Visible_Text applies the same two checks to one character at a time to decide what to write out.
 */
#include "Control_Chars.h"

#include "UTF8_Text.h"

#include <cstdio>

std::size_t Find_Control_Char(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so this test only meets
        // single-byte characters.
        if (b < 0x20 || b == 0x7F) return i;
        // C1 in UTF-8: C2 80 to C2 9F.
        if (b == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return i;
        }
    }
    return std::string_view::npos;
}

bool Has_Cell_Control_Char(std::string_view text)
{
    // Tab, line feed and carriage return are passed over by searching again in the rest, with the
    // offset added back: a tab at 3 and the next control character at 2 of text.substr(4) give at
    // 6.
    for (std::size_t at = Find_Control_Char(text); at != std::string_view::npos;) {
        const char c = text[at];
        if (c != '\t' && c != '\n' && c != '\r') return true;
        const std::size_t next = Find_Control_Char(text.substr(at + 1));
        at = next == std::string_view::npos ? next : at + 1 + next;
    }
    return false;
}

bool Has_Bidi_Control(std::string_view text)
{
    // U+061C is the two bytes D8 9C; the other marks are three bytes, E2 80 or E2 81 and then a
    // third, which the size test makes sure is there.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if (b0 == 0xD8 && b1 == 0x9C) return true;   // U+061C
        if (b0 != 0xE2 || i + 2 >= text.size()) continue;
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) return true;   // U+200E/F, U+202A..E
        if (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) return true;                                     // U+2066..9
    }
    return false;
}

std::string Visible_Text(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = UTF8_Char_Length(text, i);
        const std::string_view one = text.substr(i, length);
        i += length;
        if (!Has_Control_Char(one) && !Has_Bidi_Control(one)) {
            out += one;
            continue;
        }
        // The code point: one byte below 0x80, else the bits of its UTF-8 sequence.
        unsigned code = static_cast<unsigned char>(one[0]);
        if (one.size() == 2) code = (code & 0x1Fu) << 6 | (static_cast<unsigned char>(one[1]) & 0x3Fu);
        if (one.size() == 3)
            code = (code & 0x0Fu) << 12 | (static_cast<unsigned char>(one[1]) & 0x3Fu) << 6 |
                   (static_cast<unsigned char>(one[2]) & 0x3Fu);
        char written[12];
        std::snprintf(written, sizeof written, code < 0x80 ? "\\x%02X" : "\\u%04X", code);
        out += written;
    }
    return out;
}
