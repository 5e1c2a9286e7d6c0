/*
 * Tests of the CSV reader and writer. Parse_Csv splits text into records, each tagged with the
 * line it starts on, and reports where a quote that never closes was opened. Detect_Csv_Delimiter
 * picks the separator by counting on the first line. Csv_Field and Csv_Line quote only the fields
 * that need it, and a written line parses back to the same fields.
 */
#include "Csv.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(Csv, ParsesWhatSpreadsheetsWrite)
{
    struct Case {
        const char* name;
        std::string text;
        char delimiter;
        // The line number is 1-based and counts line ends inside quotes, so a record that follows
        // a quoted line break skips a number (1, then 3).
        std::vector<std::pair<int, Fields>> records;   // line, fields
        int open_quote_line = 0;
    };
    const Case cases[] = {
        {"CR LF, last line without line end", "a,b\r\nc,d", ',', {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"LF and CR alone", "a\nb\rc\n", ',', {{1, {"a"}}, {2, {"b"}}, {3, {"c"}}}},
        {"empty fields and an empty line", "a,,\r\n\r\n,b", ',', {{1, {"a", "", ""}}, {2, {""}}, {3, {"", "b"}}}},
        {"quoted delimiter, doubled quote, line break inside quotes",
         "\"x,y\";\"say \"\"hi\"\"\";\"two\r\nlines\"\r\nnext;1\r\n", ';',
         {{1, {"x,y", "say \"hi\"", "two\r\nlines"}}, {3, {"next", "1"}}}},
        {"quotes inside an unquoted field stay", "5\" pipe,a\"b", ',', {{1, {"5\" pipe", "a\"b"}}}},
        {"text after a closing quote is kept", "\"ab\"c,d", ',', {{1, {"abc", "d"}}}},
        {"tabs", "a\tb c\t\n", '\t', {{1, {"a", "b c", ""}}}},
        {"quote that never closes", "a,b\n\"c,\nd\n", ',', {{1, {"a", "b"}}}, 2},
        {"nothing", "", ',', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Csv_Text parsed = Parse_Csv(c.text, c.delimiter);
        ASSERT_EQ(parsed.records.size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            EXPECT_EQ(parsed.records[i].line, c.records[i].first) << i;
            EXPECT_EQ(parsed.records[i].fields, c.records[i].second) << i;
        }
        EXPECT_EQ(parsed.open_quote_line, c.open_quote_line);
    }
}

TEST(Csv, DelimiterFromTheFirstLine)
{
    EXPECT_EQ(Detect_Csv_Delimiter("COB,CAN_Type,ID_Modbus\r\n1;2;3;4;5"), ',');
    EXPECT_EQ(Detect_Csv_Delimiter("COB;CAN_Type;ID_Modbus\n"), ';');
    EXPECT_EQ(Detect_Csv_Delimiter("COB\tCAN_Type\tMnemonic"), '\t');
    EXPECT_EQ(Detect_Csv_Delimiter("\"a;b;c\",d,e;f"), ',');   // quoted delimiters do not count
    EXPECT_EQ(Detect_Csv_Delimiter("COB"), ',');
}

TEST(Csv, QuotesOnlyWhatNeedsIt)
{
    // Only the fields holding a comma, a quote or a line break get quotes, and inner quotes are
    // doubled. A leading blank, and a semicolon under a comma delimiter, stay unquoted.
    EXPECT_EQ(Csv_Line({"0x181", " 1", "a;b", "Temp, \"A\"", "x\ny", ""}, ',', "\r\n"),
              "0x181, 1,a;b,\"Temp, \"\"A\"\"\",\"x\ny\",\r\n");
    EXPECT_EQ(Csv_Field("a,b", '\t'), "a,b");
    EXPECT_EQ(Csv_Field("a\tb", '\t'), "\"a\tb\"");
    const std::string line = Csv_Line({"\"", "a\r\nb", ",", ""}, ',', "\r\n");
    // Round trip: quotes, CR LF, the delimiter and an empty last field all come back from
    // Parse_Csv unchanged.
    EXPECT_EQ(Parse_Csv(line, ',').records.at(0).fields, (Fields{"\"", "a\r\nb", ",", ""}));
}

} // namespace
