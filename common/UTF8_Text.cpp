/*
 * Decodes UTF-8 one sequence at a time through UTF8_Sequence, which every function here uses to
 * find where a valid character ends. Is_Valid_UTF8 stops at the first failure, Scan_UTF8 records
 * it and goes on, and Repair_UTF8 copies valid sequences and turns each byte that starts none into
 * one U+FFFD.
 */
#include "UTF8_Text.h"

namespace {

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
    // A sequence cut off by the end of the text is invalid; this also keeps the reads inside s.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // E0 80 80 decodes to 0, which is overlong; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80
    // gives 0x110000, which is too large.
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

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
        // For c up to 0x10FFFF, c >> 18 is at most 4, so the lead byte is at most 0xF4.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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

std::size_t UTF8_Char_Length(std::string_view s, std::size_t at)
{
    char32_t c;
    const std::size_t n = UTF8_Sequence(s, at, c);
    return n == 0 ? 1 : n;
}

UTF8_Scan Scan_UTF8(std::string_view s)
{
    UTF8_Scan scan{std::string_view::npos, false};
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = UTF8_Sequence(s, i, c);
        if (n == 0 && scan.first_invalid == std::string_view::npos)
            scan.first_invalid = i;
        scan.has_multibyte = scan.has_multibyte || n > 1;
        // After an invalid byte the scan moves on by one, so the next byte is tried as a new lead.
        i += n == 0 ? 1 : n;
    }
    return scan;
}

std::string Repair_UTF8(std::string_view s)
{
    std::string out;
    char32_t c;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = UTF8_Sequence(s, i, c);
        if (n == 0) {
            Append_UTF8(out, 0xFFFD);
            // Only the lead byte is replaced: C3 41 becomes U+FFFD followed by 'A'.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}
