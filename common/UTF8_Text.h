#pragma once
// Text that must be valid UTF-8 whatever bytes it was made from (file names in JSON, texts
// of language files, host names and paths in the update tool's log).
#include <string>
#include <string_view>

// `bytes` with every byte that does not belong to a valid UTF-8 sequence (a stray byte such
// as 0xFF, a cut sequence, an overlong form, a surrogate, a value above U+10FFFF) replaced
// by U+FFFD, the replacement character; valid sequences are kept as they are.
std::string Repair_UTF8(std::string_view bytes);

// True when every byte of `bytes` belongs to a valid UTF-8 sequence.
bool Is_Valid_UTF8(std::string_view bytes);

// Where `bytes` first breaks the UTF-8 rules (npos when it never does), and whether it holds
// a valid sequence of more than one byte anywhere: text that is UTF-8 but for a stray byte.
struct UTF8_Scan {
    std::size_t first_invalid;
    bool has_multibyte;
};
UTF8_Scan Scan_UTF8(std::string_view bytes);

// The length of the character at `at`: its valid UTF-8 sequence, or 1 for a byte outside one
// (which a reader shows as one replacement character).
std::size_t UTF8_Char_Length(std::string_view bytes, std::size_t at);

// Appends the UTF-8 form of the code point `c` (at most U+10FFFF) to `out`.
void Append_UTF8(std::string& out, char32_t c);
