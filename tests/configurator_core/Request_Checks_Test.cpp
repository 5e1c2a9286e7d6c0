// The checks of the request windows' OK, rule by rule, and the text of a failed check.
#include "Request_Editor.h"
#include "Request_Table.h"
#include "ULanguage.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Cells = std::vector<std::string>;

// Every cell of this row passes the read checks, so each case can break exactly one rule by
// changing a single cell. The cells follow the column order COB, CAN type, ID_Modbus,
// Address_Word, Type, Quantity, CycTime, Max_Error, Mnemonic, and are indexed by a 1-based
// Request_Col value minus one.
const Cells Good_Read = {"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "3", "Temp"};
// The write row has seven cells: the read columns without CycTime and Max_Error.
const Cells Good_Write = {"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", "Set"};

// One case sets `text` into `column` of row 2. `entry` is the catalogue entry the check must
// report, or nullopt when the table must pass.
struct Check_Case {
    int column;
    std::string text;
    std::optional<int> entry;
};

// Each case builds a fresh table with two good rows and spoils only the second. A failure must
// then name row 2, which proves that the row number is reported and not just the first row.
void Run_Check_Cases(Request_Kind kind, const Cells& good, const std::vector<Check_Case>& cases)
{
    for (const Check_Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column) + " \"" + c.text + "\"");
        Request_Table table(kind);
        table.Set_Row(1, good);
        table.Set_Row(2, good);
        table.Set_Cell(2, c.column, c.text);
        // Controllo_dati yields nullopt when every row passes, else the row, catalogue entry and
        // column of the first broken rule.
        const auto failure = Controllo_dati(table);
        if (c.entry) {
            // The window puts the user into the cell that broke the rule.
            EXPECT_EQ(failure, (Request_Check_Failure{2, *c.entry, c.column}));
        } else {
            EXPECT_EQ(failure, std::nullopt);
        }
    }
}

TEST(Request_Table, ReadChecks)
{
    using namespace Request_Col;
    // Each read column has its own entry, 519 to 527, plus 551 for Max_Error. A leading blank is
    // accepted, while a trailing blank fails with 860. Rules 850 and 860 are shared by all
    // columns.
    Run_Check_Cases(Request_Kind::Read, Good_Read, {
        {COB, "  ", std::nullopt},            // the table ends at row 2
        {COB, " 0x7FF", std::nullopt},
        {COB, "2047", std::nullopt},
        {COB, "0x800", 520},
        {COB, "0x7FF ", 860},                 // the blank is what is wrong, not the number
        {ID_Modbus, "1 ", 860},
        {Read_Max_Error, "3 ", 860},
        {COB, "-1", 520},
        {CAN_Type, " ", 519},
        {ID_Modbus, "1", std::nullopt},
        {ID_Modbus, "247", std::nullopt},
        {ID_Modbus, "0", 522},
        {ID_Modbus, "248", 522},
        {Address_Word, "65535", std::nullopt},
        {Address_Word, "65536", 523},
        {Type, "", 524},
        {Quantity, "4", std::nullopt},
        {Quantity, "5", 526},
        {Quantity, "0", 526},
        {Read_CycTime, "0", std::nullopt},
        {Read_CycTime, "1000000", std::nullopt},
        {Read_CycTime, "1000001", 527},
        {Read_CycTime, "", 527},
        {Read_Max_Error, "", std::nullopt},
        {Read_Max_Error, "0", std::nullopt},
        {Read_Max_Error, "4294967295", std::nullopt},   // the record's 32-bit field, full
        {Read_Max_Error, "0xFFFFFFFF", std::nullopt},
        {Read_Max_Error, "4294967296", 551},
        {Read_Max_Error, "-1", 551},
        {Read_Max_Error, "abc", 551},
        {Read_Max_Error, " ", 551},
        {Read_Mnemonic, "", std::nullopt},
        // No control character in any cell, whatever way it came in: C0, DEL and C1, but for
        // the tabs and line breaks of a spreadsheet's cell, which XML keeps.
        {Read_Mnemonic, "ctl\x01" "char\x1b[31m", 850},
        {Read_Mnemonic, "tab\there and\r\nlines", std::nullopt},
        {Read_Mnemonic, "del\x7f", 850},
        {Read_Mnemonic, "next line \xC2\x85", 850},
        {Read_Mnemonic, "Temperatur \xC2\xB0" "C \xE2\x80\x94 S\xC3\xBC" "d", std::nullopt},
        {ID_Modbus, "\x1b" "1", 850},
    });
    // The Quantity limit follows Type. Coil Status and Input Status allow 1 to 64 and fail with
    // 525, while the register types allow 1 to 4 and fail with 526, as the Holding Register cases
    // above show.
    Cells coil = Good_Read;
    coil[Type - 1] = "Coil Status";
    Cells input_status = Good_Read;
    input_status[Type - 1] = "Input Status";
    Cells input_register = Good_Read;
    input_register[Type - 1] = "Input Register";
    Run_Check_Cases(Request_Kind::Read, coil, {{Quantity, "64", std::nullopt}, {Quantity, "65", 525}});
    Run_Check_Cases(Request_Kind::Read, input_status, {{Quantity, "64", std::nullopt}, {Quantity, "0", 525}});
    Run_Check_Cases(Request_Kind::Read, input_register, {{Quantity, "4", std::nullopt}, {Quantity, "5", 526}});
    // A 29-bit CAN type raises the COB limit from 0x7FF to 0x1FFFFFFF and fails with 521 in place
    // of 520.
    Cells extended = Good_Read;
    extended[CAN_Type - 1] = "CAN 2.0B (29 bits)";
    Run_Check_Cases(Request_Kind::Read, extended, {{COB, "0x1FFFFFFF", std::nullopt}, {COB, "0x20000000", 521}});
}

// The write rules carry their own entries, 615 to 622, while the shared rules 850 and 860 keep the
// same numbers as in the read table.
TEST(Request_Table, WriteChecks)
{
    using namespace Request_Col;
    Run_Check_Cases(Request_Kind::Write, Good_Write, {
        {CAN_Type, "", 615},
        {COB, "0x800", 616},
        {ID_Modbus, "248", 618},
        {Address_Word, "-1", 619},
        {Type, " ", 620},
        {Quantity, "4", std::nullopt},
        {Quantity, "5", 622},
        {Write_Mnemonic, "", std::nullopt},
        {Write_Mnemonic, "esc\x1b", 850},
        {COB, "0x181 ", 860},
    });
    Cells coil = Good_Write;
    coil[Type - 1] = "Coil Status";
    Run_Check_Cases(Request_Kind::Write, coil, {{Quantity, "64", std::nullopt}, {Quantity, "65", 621}});
    Cells extended = Good_Write;
    extended[CAN_Type - 1] = "CAN 2.0B (29 bits)";
    Run_Check_Cases(Request_Kind::Write, extended, {{COB, "0x1FFFFFFF", std::nullopt}, {COB, "0x20000000", 617}});
}

// The text is the lead entry (518 for read, 614 for write), then the row number, then the rule's
// entry. For example, row 3 with entry 616 gives "614|" + "3" + "616|".
TEST(Request_Table, CheckTextJoinsLeadRowAndRule)
{
    auto catalogue = [](int entry) {
        return entry == 518 ? std::string("Error in row ") : entry == 520 ? std::string("!! COB-ID must be between 0x000 and 0x7FF") : std::string("?");
    };
    EXPECT_EQ(Request_Check_Text(Request_Kind::Read, {12, 520}, catalogue),
              "Error in row 12!! COB-ID must be between 0x000 and 0x7FF");
    EXPECT_EQ(Request_Check_Text(Request_Kind::Write, {3, 616}, [](int entry) { return std::to_string(entry) + "|"; }),
              "614|3616|");
    // The rules shared by all columns name theirs, by the title the window shows.
    EXPECT_EQ(Request_Check_Text(Request_Kind::Write, {3, 860, 1}, [](int entry) { return std::to_string(entry) + "|"; }),
              "614|3860|607|");
    // With the built-in catalogue, entry 850 in column 9 of the read table reads as real English
    // and names the column Mnemonic.
    Message_Catalogue builtin;
    builtin.Load_Builtin();
    EXPECT_EQ(Request_Check_Text(Request_Kind::Read, {2, 850, 9}, [&](int entry) { return builtin.Get(entry); }),
              "Error in row 2!! Control character in column Mnemonic");
}

} // namespace
