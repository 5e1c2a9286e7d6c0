/*
 * Checks Text_To_Int_Strict and Text_To_Int against one table of texts and then spot-checks the
 * 64-bit variants. A text is accepted only if it has leading spaces at most, an optional sign, and
 * decimal digits or hex digits after "$", "x" or "0x", with nothing after them. Hex values may
 * fill all 32 bits and are then read as two's complement, while decimal values must fit the signed
 * range.
 */
#include "Text_To_Int.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char* text;
    // nullopt marks a text the strict parser must refuse.
    std::optional<std::int32_t> value;
};

const Case cases32[] = {
    {"0", 0},
    {"123", 123},
    {"   42", 42},
    {"+7", 7},
    {"-7", -7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"$1F", 31},
    {"x1f", 31},
    {"X1F", 31},
    {"0x1F", 31},
    {"0XaB", 0xAB},
    {"-$10", -16},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"0x000000001", 1},  // leading zeros are not significant
    {"$100000000", std::nullopt},  // nine significant digits
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"12 ", std::nullopt},  // nothing may follow, not even a blank
    {"\t12", std::nullopt},  // only spaces lead
    {"1 2", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"0x-1", std::nullopt},
    {"$G", std::nullopt},
    {"1.5", std::nullopt},
    {"- 5", std::nullopt},
    {"0123", 123},
};

TEST(Text_To_Int, Table_Of_Texts)
{
    for (const auto& c : cases32) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        EXPECT_EQ(Text_To_Int_Strict(c.text), c.value);
        // The lenient form returns its second argument exactly where the strict form returns
        // nullopt.
        EXPECT_EQ(Text_To_Int(c.text, -999), c.value.value_or(-999));
    }
}

TEST(Text_To_Int, Sixty_Four_Bit_Variant)
{
    EXPECT_EQ(Text_To_Int64_Strict("4294967296"), 4294967296LL);
    EXPECT_EQ(Text_To_Int64_Strict("$FFFFFFFF"), 0xFFFFFFFFLL);
    // The same wrap holds at 64 bits: bit 63 set gives INT64_MIN.
    EXPECT_EQ(Text_To_Int64_Strict("0x8000000000000000"), INT64_MIN);
    EXPECT_EQ(Text_To_Int64_Strict("$10000000000000000"), std::nullopt);
    EXPECT_EQ(Text_To_Int64_Strict("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(Text_To_Int64_Strict("9223372036854775808"), std::nullopt);
    EXPECT_EQ(Text_To_Int64_Strict("-9223372036854775808"), INT64_MIN);
    // Text with no digits gives the fallback value.
    EXPECT_EQ(Text_To_Int64("abc", 5), 5);
}

} // namespace
