/*
 * Reads numbers in the configurator's syntax through one template, Parse, instantiated for 32 and
 * 64 bits; the strict, fallback and range wrappers differ only in what they do with a failed
 * parse. Parse skips leading spaces, takes a sign, picks decimal or hexadecimal from the prefix,
 * builds an unsigned magnitude and applies the sign by two's-complement negation at the end.
 * Decimal_To_Int_Strict is a separate, narrower reader with no spaces and no hexadecimal,
 * accumulating its digits in a long long.
 */
#include "Text_To_Int.h"

#include <limits>

namespace {

// Gives the value of one hexadecimal digit, or -1 for any other character, which makes the whole
// parse fail.
int Hex_Digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses into an unsigned magnitude of `bits` width. Decimal magnitudes are range-checked
// against the signed limits; hexadecimal ones only against the digit count.
template <typename Signed>
std::optional<Signed> Parse(std::string_view text)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    constexpr int bits = std::numeric_limits<Unsigned>::digits;

    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A sign with nothing after it, an empty text or a text of only spaces is no number.
    if (i >= text.size()) return std::nullopt;

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        ++i;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A prefix with no digits after it, such as "$" or "0x", is refused; a lone "0" has no 'x'
    // after it and stays decimal.
    if (i >= text.size()) return std::nullopt;

    Unsigned value = 0;
    if (hex) {
        int significant = 0;
        for (; i < text.size(); ++i) {
            const int d = Hex_Digit(text[i]);
            if (d < 0) return std::nullopt;
            // Leading zeros are not counted, so "$000000FF" passes over 32 bits while nine
            // nonzero-led digits fail.
            if (significant > 0 || d != 0) ++significant;
            if (significant > bits / 4) return std::nullopt;
            value = static_cast<Unsigned>((value << 4) | static_cast<Unsigned>(d));
        }
        // Two's complement: 0x80000000 and above read as negative numbers.
        Unsigned result = negative ? static_cast<Unsigned>(Unsigned{0} - value) : value;
        return static_cast<Signed>(result);
    }

    // The magnitude limit is one higher for negatives so that -2147483648 fits over 32 bits.
    const Unsigned limit = negative ? Unsigned{1} << (bits - 1)
                                    : (Unsigned{1} << (bits - 1)) - 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const Unsigned d = static_cast<Unsigned>(c - '0');
        // Checked before multiplying so the unsigned value never wraps: with limit 2147483647 and
        // value 214748364, digit 7 passes ((2147483647 - 7) / 10 = 214748364) and gives
        // 2147483647, while digit 8 fails.
        if (value > (limit - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    Unsigned result = negative ? static_cast<Unsigned>(Unsigned{0} - value) : value;
    return static_cast<Signed>(result);
}

} // namespace

std::optional<std::int32_t> Text_To_Int_Strict(std::string_view text)
{
    return Parse<std::int32_t>(text);
}

std::int32_t Text_To_Int(std::string_view text, std::int32_t fallback)
{
    return Parse<std::int32_t>(text).value_or(fallback);
}

bool Text_In_Range(std::string_view text, std::int32_t low, std::int32_t high)
{
    const std::optional<std::int32_t> value = Parse<std::int32_t>(text);
    return value && *value >= low && *value <= high;
}

std::optional<std::int32_t> Decimal_To_Int_Strict(std::string_view s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
        value = value * 10 + (s[i] - '0');
        // Stops at 2147483648, the magnitude of the lowest 32-bit value, so the long long never
        // overflows; a positive 2147483648 passes here and is refused below, once the sign has
        // been applied.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> Text_To_Int64_Strict(std::string_view text)
{
    return Parse<std::int64_t>(text);
}

std::int64_t Text_To_Int64(std::string_view text, std::int64_t fallback)
{
    return Parse<std::int64_t>(text).value_or(fallback);
}
