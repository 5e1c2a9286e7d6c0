/*
 * These tests turn request tables into CSV and back, both through a table in memory and through
 * the var.xml or var2.xml file on disk. An export starts with a byte-order mark and the header,
 * and it quotes, codes and guards values so that an import rebuilds the same table and the very
 * same file bytes. Import accepts spreadsheet variations: other separators, column orders, list
 * texts or codes, titles in place of attribute names, and a Western code page. Every rejected file
 * yields one error, naming a line and a rule in the built-in catalogue's words. A rejected import
 * leaves the table file unchanged.
 */
#include "Configuration_Fixture.h"

#include "Request_Csv.h"
#include "Request_File.h"
#include "Transfer_Entry.h"
#include "ULanguage.h"

#include <gtest/gtest.h>

#include <map>

using namespace config_test;

namespace {

// The UTF-8 byte-order mark starts every default export. Import skips it at the start of the file,
// but another one at the start of a later line is an error.
const std::string BOM = "\xEF\xBB\xBF";

// A table as the window saves it, with the texts a user may type.
Request_Table Typed_Table(Request_Kind kind)
{
    // The rows hold what a user may type: a leading blank, a $-prefixed number, a comma, quotes
    // and XML specials, and a line break inside a cell. These exercise both the CSV quoting and
    // the XML escaping.
    Request_Table table(kind);
    // Only the read table gets Input Register in the third row; the write table gets Holding
    // Register.
    const bool read = kind == Request_Kind::Read;
    const std::vector<std::vector<std::string>> rows = {
        {"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "3", "Temp, \"A\" <1> & b"},
        {" 0x18FF0001", "CAN 2.0B (29 bits)", "$F7", "0x10", "Coil Status", "64", "0", "", "Gradi \xC2\xB0" "C\r\nsecond line"},
        {"385", "CAN 2.0A (11 bits)", "247", "65535", read ? "Input Register" : "Holding Register", "1", "1000000", "0", ""},
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = rows[r];
        // A write row keeps the first six cells and the mnemonic, dropping the CycTime and
        // Max_Error cells at indexes 6 and 7.
        if (!read) cells = {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[8]};
        table.Set_Row(static_cast<int>(r) + 1, cells);
    }
    return table;
}

// Errors are compared as the built-in catalogue renders them, so each expectation below is the
// full English text a user would see.
std::string Text(const Csv_Import_Error& error)
{
    Message_Catalogue catalogue;
    catalogue.Load_Builtin();
    return Csv_Import_Error_Text(error, [&](int entry) { return catalogue.Get(entry); });
}

TEST(Request_Csv, ExportThenImportGivesBackTheFileByteForByte)
{
    for (Request_Kind kind : {Request_Kind::Read, Request_Kind::Write}) {
        SCOPED_TRACE(kind == Request_Kind::Read ? "var.xml" : "var2.xml");
        Temp_Folder dir;
        const std::filesystem::path file = dir / "table.xml";
        // The window's own save is the reference that the import must reproduce byte for byte.
        Save_Request_File(file, Typed_Table(kind));
        const std::string saved = Read_Text(file);

        const Csv_Export csv = Request_Csv_From_File(file, kind);
        EXPECT_EQ(csv.rows, 3);
        const std::string header = BOM + (kind == Request_Kind::Read
            ? "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n"
            : "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,Mnemonic\r\n");
        // rfind with position 0 matches only at the start, so the export must begin with the
        // byte-order mark and the header.
        EXPECT_EQ(csv.bytes.rfind(header, 0), 0u) << csv.bytes;
        // Cells go out as the file stores them, as codes. Holding Register is 2 in the read table
        // and 1 in the write table, and the CAN type is 0. A quote inside a quoted field is
        // doubled.
        EXPECT_NE(csv.bytes.find(kind == Request_Kind::Read ? "0x181,0,1,0,2,4,1000,3,\"Temp, \"\"A\"\" <1> & b\"\r\n"
                                                            : "0x181,0,1,0,1,4,\"Temp, \"\"A\"\" <1> & b\"\r\n"),
                  std::string::npos) << csv.bytes;
        // What the window would save from its table is what the file holds.
        EXPECT_EQ(Request_Csv_From_Table(Typed_Table(kind)).bytes, csv.bytes);

        // Removing the file first proves that the import writes it, rather than the comparison
        // finding the old file still there.
        std::filesystem::remove(file);
        const Csv_Import imported = Import_Request_Csv(csv.bytes, kind, file);
        ASSERT_FALSE(imported.error) << Text(*imported.error);
        EXPECT_EQ(imported.rows, 3);
        EXPECT_EQ(Read_Text(file), saved);
    }
}

TEST(Request_Csv, ExportOfFilesTheWindowDidNotWrite)
{
    Temp_Folder dir;
    // A missing file gives just the header line, and with these options there is no byte-order
    // mark.
    EXPECT_EQ(Request_Csv_From_File(dir / "none.xml", Request_Kind::Write, {false, {}}).bytes,
              "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,Mnemonic\r\n");
    // Stored values go out as stored; a row without Max_Error or Mnemonic as the window loads it.
    Write_Text(dir / "var.xml", Request_Xml(R"(<row COB="1" CAN_Type="2" ID_Modbus="1" Address_Word="0" Type="7" Quantity="1" CycTime="0"/>)"));
    // The codes CAN_Type 2 and Type 7 are exported unchecked. The absent Max_Error and Mnemonic
    // come out as 0 and empty, the way the window loads them.
    EXPECT_EQ(Request_Csv_From_File(dir / "var.xml", Request_Kind::Read, {false, {}}).bytes,
              "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n1,2,1,0,7,1,0,0,\r\n");
    Write_Text(dir / "var.xml", Request_Xml(R"(<row COB="1" CAN_Type="0"/>)"));
    // A row that lacks attributes with no default makes the export throw instead of writing a
    // partial file.
    EXPECT_THROW(Request_Csv_From_File(dir / "var.xml", Request_Kind::Read), std::runtime_error);
}

// The window's column titles head the columns on request, in the language given; import
// takes them as it takes the attribute names, in English or in that language.
TEST(Request_Csv, ColumnTitlesInPlaceOfAttributeNames)
{
    // Entries 607 to 613 are the write columns' titles in order. The blanks around " Tipo CAN "
    // check that titles are trimmed, as the next line shows.
    const std::map<int, std::string> italiano = {{607, "COB-ID"}, {608, " Tipo CAN "}, {609, "Indirizzo dispositivo"},
                                                 {610, "Indirizzo registro"}, {611, "Tipo"}, {612, "N° registri"},
                                                 {613, "Mnemonico"}};
    const std::vector<std::string> titles =
        Request_Column_Titles(Request_Kind::Write, [&](int entry) { return italiano.at(entry); });
    EXPECT_EQ(titles[1], "Tipo CAN");
    const Csv_Export csv = Request_Csv_From_Table(Typed_Table(Request_Kind::Write), {true, titles});
    EXPECT_EQ(csv.bytes.rfind(BOM + "COB-ID,Tipo CAN,Indirizzo dispositivo,Indirizzo registro,Tipo,N° registri,Mnemonico\r\n", 0),
              0u) << csv.bytes;
    // The same titles passed to import let it recognise the Italian header.
    const Csv_Import back = Request_Table_From_Csv(csv.bytes, Request_Kind::Write, titles);
    ASSERT_FALSE(back.error) << Text(*back.error);
    EXPECT_EQ(back.table.Row(1), Typed_Table(Request_Kind::Write).Row(1));
    // Without the language only the built-in titles are known.
    EXPECT_TRUE(Request_Table_From_Csv(csv.bytes, Request_Kind::Write).error);
    // The built-in English titles match regardless of case ("can type"), with semicolons as
    // separators. The optional Mnemonic column is left out.
    const Csv_Import english = Request_Table_From_Csv(
        "COB-ID;can type;Address Device;Register Address;Type;N° Register\r\n0x201;0;1;16;1;2\r\n", Request_Kind::Write);
    ASSERT_FALSE(english.error) << Text(*english.error);
    EXPECT_EQ(english.table.Row(1)[0], "0x201");
}

TEST(Request_Csv, ImportsASpreadsheetFile)
{
    // Semicolons, a byte-order mark, quoted fields, columns in another order, list texts and
    // codes, no Max_Error column, LF line ends, blank lines and a padded header.
    const std::string csv = BOM +
        "Mnemonic;COB;can_type;ID_Modbus;Address_Word;Type;Quantity;CycTime;\n"
        "\"Pressure; inlet\";0x181;CAN 2.0A (11 bits);1;\"0\";holding register;2;500;\n"
        "\n"
        "\"say \"\"hi\"\"\";0x18FF0001;1;2;10;1;8;0;;\n"
        ";;;;;;;;\n";
    Temp_Folder dir;
    // Import_Request_Csv also writes the table file, which is compared after the row checks.
    const Csv_Import imported = Import_Request_Csv(csv, Request_Kind::Read, dir / "var.xml");
    ASSERT_FALSE(imported.error) << Text(*imported.error);
    // Only two rows count. The blank line and the line of empty fields are skipped, and the second
    // data row's extra empty field passes, where a field with a value beyond the header fails
    // below.
    EXPECT_EQ(imported.rows, 2);
    EXPECT_EQ(imported.table.Row(1), (std::vector<std::string>{"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register",
                                                               "2", "500", "0", "Pressure; inlet"}));
    // In the read table, the code 1 is the list entry Input Status, and the missing Max_Error
    // column gives 0.
    EXPECT_EQ(imported.table.Row(2), (std::vector<std::string>{"0x18FF0001", "CAN 2.0B (29 bits)", "2", "10",
                                                               "Input Status", "8", "0", "0", "say \"hi\""}));
    EXPECT_EQ(Read_Text(dir / "var.xml"),
              Request_Xml(R"(<row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="2" CycTime="500" Max_Error="0" Mnemonic="Pressure; inlet"/>)"
                          R"(<row COB="0x18FF0001" CAN_Type="1" ID_Modbus="2" Address_Word="10" Type="1" Quantity="8" CycTime="0" Max_Error="0" Mnemonic="say &quot;hi&quot;"/>)"));

    // Tab-separated, without the optional Mnemonic column, into the write table; an empty file
    // with only its header empties the table.
    const Csv_Import tabs = Request_Table_From_Csv("COB\tCAN_Type\tID_Modbus\tAddress_Word\tType\tQuantity\r\n"
                                                   "0x201\t0\t1\t16\tHolding Register\t2\r\n",
                                                   Request_Kind::Write);
    ASSERT_FALSE(tabs.error) << Text(*tabs.error);
    // Without a Mnemonic column, that cell is empty.
    EXPECT_EQ(tabs.table.Row(1), (std::vector<std::string>{"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", ""}));
    const Csv_Import header_only = Import_Request_Csv("COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity\r\n",
                                                      Request_Kind::Write, dir / "var2.xml");
    ASSERT_FALSE(header_only.error);
    // A header with no data rows still writes a file, holding an empty COB_Request element.
    EXPECT_EQ(Read_Text(dir / "var2.xml"), "<COB_Request/><!--SW_VERSION = 2.000-->");
}

// Each bad file names its line and the rule, and leaves the table file as it was.
TEST(Request_Csv, BadFileNamesItsLineAndWritesNothing)
{
    const std::string header = "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Error,Mnemonic\r\n";
    const std::string good = "0x181,0,1,0,2,4,1000,3,ok\r\n";
    struct Case {
        const char* name;
        std::string csv;
        std::string text;
    };
    const Case cases[] = {
        {"COB-ID out of range", header + good + "0x800,0,1,0,2,4,1000,3,\r\n",
         "Error in CSV line 3!! COB-ID must be between 0x000 and 0x7FF"},
        {"address device", header + good + good + "0x181,1,248,0,2,4,1000,3,\r\n",
         "Error in CSV line 4!! Address Device must be between 1 and 247"},
        {"quantity of registers", header + "1,0,1,0,Input Register,5,0,0,\r\n",
         "Error in CSV line 2!! N\xC2\xB0 Register must be between 1 and 4"},
        {"cyclic time empty", header + "1,0,1,0,0,1,,0,\r\n",
         "Error in CSV line 2!! Cyclic Time must be between 0 and 1000000ms"},
        {"list value that is neither text nor code", header + "1,0,1,0,Holding Registers,1,0,0,\r\n",
         "Error in CSV line 2!! Type not selected (not an entry of its list)"},
        {"CAN type code outside the list", header + "1,2,1,0,0,1,0,0,\r\n",
         "Error in CSV line 2!! CAN Type not selected (not an entry of its list)"},
        {"line counted across a quoted line break", header + "1,0,1,0,0,1,0,0,\"a\r\nb\"\r\n1,0,0,0,0,1,0,0,\r\n",
         "Error in CSV line 4!! Address Device must be between 1 and 247"},
        {"unknown column", "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,Max_Errors\r\n" + good,
         "Error in CSV line 1!! Unknown column name in field 8"},
        {"column named twice", "COB,cob\r\n", "Error in CSV line 1!! Column named twice: COB"},
        {"missing column", "COB,CAN_Type,ID_Modbus,Address_Word,Type,CycTime\r\n",
         "Error in CSV line 1!! Missing column: Quantity"},
        {"too few fields", header + "1,0,1\r\n", "Error in CSV line 2!! Number of fields different from the header line: 3"},
        {"data beyond the header", header + good + "1,0,1,0,0,1,0,0,,x\r\n",
         "Error in CSV line 3!! Number of fields different from the header line: 10"},
        {"value under an empty header cell", "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime,,Mnemonic\r\n"
                                             "1,0,1,0,0,1,0,5,\r\n",
         "Error in CSV line 2!! Value in a column without a name, field 8"},
        {"blank COB-ID in a row with data", header + good + " ,0,1,0,2,4,1000,3,\r\n" + good,
         "Error in CSV line 3!! COB-ID empty in a row that holds data"},
        {"a rule fails before a later shape fault", header + "0x800,0,1,0,2,4,1000,3,\r\n1,0\r\n",
         "Error in CSV line 2!! COB-ID must be between 0x000 and 0x7FF"},
        {"quote that never closes", header + good + "1,0,1,0,0,1,0,0,\"open\r\n",
         "Error in CSV line 3!! Quoted field without its closing quote"},
        {"empty file", "", "Error in CSV line 1!! No header line"},
        {"NUL inside a field", header + good + std::string("1,0,1,0,0,1,0,0,Te\0mp\r\n", 23),
         "Error in CSV line 3!! Control character in column Mnemonic"},
        {"control character that XML cannot hold", header + "\"\x01\",0,1,0,0,1,0,0,\r\n",
         "Error in CSV line 2!! Control character in column COB"},
        {"text longer than a cell holds", header + good + "1,0,1,0,0,1,0,0," + std::string(256, '&') + "\r\n",
         "Error in CSV line 3!! Text longer than 255 characters in column Mnemonic"},
        {"a stray byte in a UTF-8 file", header + "1,0,1,0,0,1,0,0,Temp\xC3\xA9rature\r\n" + "1,0,1,0,0,1,0,0,\xE9\r\n",
         "Error in CSV line 3!! Byte that is not UTF-8 in a file that is otherwise UTF-8"},
        {"a stray byte after a UTF-8 byte-order mark", BOM + header + "1,0,1,0,0,1,0,0,\xFF\r\n",
         "Error in CSV line 2!! Byte that is not UTF-8 in a file that is otherwise UTF-8"},
        {"Max Error that is no number", header + "1,0,1,0,0,1,0,abc,\r\n",
         "Error in CSV line 2!! Max Error must be between 0 and 4294967295"},
        // What is really wrong is said, not that a COB-ID is out of range.
        {"a blank after the COB-ID", header + good + "0x181 ,0,1,0,2,4,1000,3,\r\n",
         "Error in CSV line 3!! Blank after the value in column COB"},
        {"a second file's byte-order mark", BOM + header + good + BOM + "0x182,0,1,0,2,4,1000,3,\r\n",
         "Error in CSV line 3!! Byte-order mark at the start of the line (two files joined into one?)"},
        {"two files joined, header and all", BOM + header + good + BOM + header + good,
         "Error in CSV line 3!! Byte-order mark at the start of the line (two files joined into one?)"},
        {"DEL", header + good + "1,0,1,0,0,1,0,0,Te\x7Fmp\r\n", "Error in CSV line 3!! Control character in column Mnemonic"},
        {"a C1 control character", header + good + "1,0,1,0,0,1,0,0,\xC2\x9B" "31m\r\n",
         "Error in CSV line 3!! Control character in column Mnemonic"},
    };
    Temp_Folder dir;
    const std::filesystem::path file = dir / "var.xml";
    // Each case rewrites this file first, so any write by a failed import would show as a
    // difference.
    const std::string before = Request_Xml(R"(<row COB="0x7FF" CAN_Type="0" ID_Modbus="9" Address_Word="0" Type="0" Quantity="1" CycTime="0" Max_Error="0" Mnemonic="keep"/>)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write_Text(file, before);
        const Csv_Import result = Import_Request_Csv(c.csv, Request_Kind::Read, file);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(Text(*result.error), c.text);
        EXPECT_EQ(Read_Text(file), before);
    }
}

// The file's content never shows in an error: a file that is no CSV of ours at all (a
// password file, say) is refused by the place of what is wrong.
TEST(Request_Csv, ErrorsNeverQuoteTheFile)
{
    // Each expected text holds only a line, a field number and the rule. The word "secret" must
    // never appear, even when it is the field at fault.
    const struct {
        std::string csv;
        std::string text;
    } cases[] = {
        {"root:$6$secret:19000:0:99999:7:::\n", "Error in CSV line 1!! Unknown column name in field 1"},
        {"COB,secret\r\n", "Error in CSV line 1!! Unknown column name in field 2"},
        {"COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,CycTime\r\n1,secret,1,0,0,1,0\r\n",
         "Error in CSV line 2!! CAN Type not selected (not an entry of its list)"},
    };
    for (const auto& c : cases) {
        const Csv_Import result = Request_Table_From_Csv(c.csv, Request_Kind::Read);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(Text(*result.error), c.text);
    }
}

// A file written in the Western code page has no UTF-8 in it, and is read as before.
TEST(Request_Csv, FileWithoutUtf8IsReadInTheWesternCodePage)
{
    // No byte sequence here is valid UTF-8, so \xE9 is read from the Western code page and stored
    // as the UTF-8 é, C3 A9.
    const Csv_Import imported = Request_Table_From_Csv(
        "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,Mnemonic\r\n0x201,0,1,16,1,2,Temp\xE9rature\r\n",
        Request_Kind::Write);
    ASSERT_FALSE(imported.error) << Text(*imported.error);
    EXPECT_EQ(imported.table.Cell(1, Request_Col::Write_Mnemonic), "Temp\xC3\xA9rature");
}

// Values a spreadsheet would run as formulas go out behind an apostrophe and come back as
// they were, values that begin with apostrophes included.
TEST(Request_Csv, FormulaGuardOnExportIsUndoneOnImport)
{
    Request_Table table(Request_Kind::Write);
    // The values start with =, +, - or @, sometimes behind apostrophes, next to ones that only
    // contain = or start with a plain apostrophe.
    const std::vector<std::string> mnemonics = {"=HYPERLINK(\"x\")", "+5", "-2+3", "@SUM(A1)", "'=x", "''@y", "'plain", "a=b"};
    for (std::size_t i = 0; i < mnemonics.size(); ++i)
        table.Set_Row(static_cast<int>(i) + 1,
                      {std::to_string(i + 1), "CAN 2.0A (11 bits)", "1", "0", "Coil Status", "1", mnemonics[i]});
    const std::string csv = Request_Csv_From_Table(table).bytes;
    // An apostrophe is added when, after any leading apostrophes, the value starts with =, +, - or
    // @. So "'=x" goes out as "''=x", while "'plain" and "a=b" go out unchanged. The first value
    // is quoted because it holds quotes.
    for (const char* guarded : {",\"'=HYPERLINK(", ",'+5\r", ",'-2+3\r", ",'@SUM(A1)\r", ",''=x\r", ",'''@y\r",
                                ",'plain\r", ",a=b\r"})
        EXPECT_NE(csv.find(guarded), std::string::npos) << guarded << " in\n" << csv;
    const Csv_Import back = Request_Table_From_Csv(csv, Request_Kind::Write);
    ASSERT_FALSE(back.error) << Text(*back.error);
    // Import strips exactly the apostrophe that export added, so every value comes back as typed.
    for (std::size_t i = 0; i < mnemonics.size(); ++i)
        EXPECT_EQ(back.table.Cell(static_cast<int>(i) + 1, Request_Col::Write_Mnemonic), mnemonics[i]);
}

TEST(Request_Csv, FiveHundredRowsAtMost)
{
    std::string csv = "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,Mnemonic\r\n";
    // 500 rows are the table's capacity, filling rows 1 to 500.
    for (int i = 0; i < 500; ++i) csv += std::to_string(i) + ",0,1,0,0,1,row " + std::to_string(i) + "\r\n";
    const Csv_Import full = Request_Table_From_Csv(csv, Request_Kind::Write);
    ASSERT_FALSE(full.error);
    EXPECT_EQ(full.table.Cell(500, Request_Col::Write_Mnemonic), "row 499");

    csv += "500,0,1,0,0,1,\r\n";
    const Csv_Import over = Request_Table_From_Csv(csv, Request_Kind::Write);
    ASSERT_TRUE(over.error);
    EXPECT_EQ(*over.error, (Csv_Import_Error{502, Transfer_Entry::Too_Many_Rows, ""}));
}

} // namespace
