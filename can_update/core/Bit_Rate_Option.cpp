/*
 * Turns the text of --bitrate into an index of the project's rate list. "auto", in any case, is 0;
 * a number with an optional k or M suffix becomes bit/s and is matched to the list item spelled
 * with the same decimal digits. That item is accepted only when the adapter runs at exactly that
 * rate, and Settable_Bit_Rates lists those items for the error texts.
 */
#include "Bit_Rate_Option.h"

#include "Adapter_Protocol.h"
#include "Byte_Layout.h"
#include "Project_Header.h"

#include <cctype>
#include <cstdint>

namespace {
// The list's items after "Search Baudrate": item i is the rate of index i + 1.
int Index_Of_Item(std::size_t item) { return static_cast<int>(item) + 1; }

bool Settable(int index, std::uint64_t rate) { return Adapter_Rate_Of(index) == rate; }

// "250000", "250k", "62.5k", "1M" in bit/s; nothing for anything else. A fraction needs a
// suffix, and it must come out as a whole number of bit/s.
std::optional<std::uint64_t> Rate_Value(const std::string& text)
{
    std::string digits = text;
    std::uint64_t scale = 1;
    int scale_digits = 0;
    if (!digits.empty()) {
        const char suffix = static_cast<char>(std::tolower(static_cast<unsigned char>(digits.back())));
        if (suffix == 'k') scale = 1000, scale_digits = 3;
        if (suffix == 'm') scale = 1000000, scale_digits = 6;
        if (scale != 1) digits.pop_back();
    }
    const std::size_t dot = digits.find('.');
    const std::string whole = digits.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
    const auto all_digits = [](const std::string& s) {
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    // Nine whole digits times the largest scale, 1000000, stay far inside 64 bits. An empty text
    // or a bare "k" leaves whole empty and is refused.
    if (whole.empty() || whole.size() > 9 || !all_digits(whole) || !all_digits(fraction)) return std::nullopt;
    // Without a suffix scale_digits is 0, so "250.5" is refused. "1.0005k" has four fraction
    // digits for a scale of three and is refused too.
    if (dot != std::string::npos && (fraction.empty() || static_cast<int>(fraction.size()) > scale_digits))
        return std::nullopt;
    std::uint64_t value = std::stoull(whole) * scale;
    std::uint64_t unit = scale;
    // For "62.5k" the whole part 62 gives 62000, then unit falls to 100 and the 5 adds 500, giving
    // 62500.
    for (char c : fraction) {
        unit /= 10;
        value += static_cast<std::uint64_t>(c - '0') * unit;
    }
    return value;
}
}

std::optional<int> Can_Index_Of_Bit_Rate(const std::string& text, std::string& error)
{
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "auto") return 0;
    const std::optional<std::uint64_t> rate = Rate_Value(text);
    const auto& items = Project_Rate_Items();
    // A text that is no rate skips the loop and takes the general error. Otherwise the first item
    // whose digits equal the rate decides between the index and the not-settable error.
    for (std::size_t i = 0; rate && i < items.size(); ++i) {
        if (std::to_string(*rate) != items[i]) continue;
        if (Settable(Index_Of_Item(i), *rate)) return Index_Of_Item(i);
        error = "--bitrate " + text + ": the adapter cannot be set to " + items[i] +
                " bit/s; give one of " + Settable_Bit_Rates() + ", or auto";
        return std::nullopt;
    }
    error = "--bitrate " + text + ": give the bit rate in bit/s (250000 or 250k), one of " + Settable_Bit_Rates() +
            ", or auto to search it";
    return std::nullopt;
}

std::string Settable_Bit_Rates()
{
    std::string list;
    const auto& items = Project_Rate_Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!Settable(Index_Of_Item(i), std::stoull(items[i]))) continue;
        list += (list.empty() ? "" : ", ") + std::string(items[i]);
    }
    return list;
}
