// Every column of both request tables through the file, the CSV and the compiler and back: a
// column added to the table without its encoding, or with one these paths do not keep, fails.
#include "Configuration_Fixture.h"

#include "Image_Decompile.h"
#include "Request_Csv.h"
#include "Request_File.h"
#include "USavebincc.h"
#include "Xml_File.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace config_test;

namespace {

// A value the row checks accept and that differs from what a missing or empty cell gives: as
// the cell shows it, as the file stores it, and as a decompiled file holds it (empty for what
// the record does not keep).
struct Sample {
    std::string cell, stored, decompiled;
};

const std::map<std::string, Sample> Read_Samples = {
    {"COB", {"0x18FF0001", "0x18FF0001", "0x18FF0001"}},
    {"CAN_Type", {"CAN 2.0B (29 bits)", "1", "1"}},
    {"ID_Modbus", {"7", "7", "7"}},
    {"Address_Word", {"4660", "4660", "4660"}},
    {"Type", {"Input Register", "3", "3"}},
    {"Quantity", {"4", "4", "4"}},
    {"CycTime", {"1000", "1000", "1000"}},
    {"Max_Error", {"3", "3", "3"}},
    {"Mnemonic", {"Temp", "Temp", ""}},
};

const std::map<std::string, Sample> Write_Samples = {
    {"COB", {"0x18FF0001", "0x18FF0001", "0x18FF0001"}},
    {"CAN_Type", {"CAN 2.0B (29 bits)", "1", "1"}},
    {"ID_Modbus", {"7", "7", "7"}},
    {"Address_Word", {"4660", "4660", "4660"}},
    {"Type", {"Holding Register", "1", "1"}},
    {"Quantity", {"2", "2", "2"}},
    {"Mnemonic", {"Temp", "Temp", ""}},
};

const char* File_Name(Request_Kind kind)
{
    return kind == Request_Kind::Read ? "var.xml" : "var2.xml";
}

// The row's file values after loading `file` into a table.
std::vector<std::string> Loaded_Values(Request_Kind kind, const std::filesystem::path& file)
{
    Request_Table table(kind);
    EXPECT_EQ(Load_Request_File(file, table).rows_loaded, 1);
    return Request_Row_Values(table, 1);
}

class Request_Columns_Test : public ::testing::TestWithParam<Request_Kind> {};

TEST_P(Request_Columns_Test, Every_Column_Survives_File_Csv_And_Compiler)
{
    const Request_Kind kind = GetParam();
    const auto& samples = kind == Request_Kind::Read ? Read_Samples : Write_Samples;
    const std::span<const Request_Column> columns = Request_Columns(kind);
    std::vector<std::string> cells, stored, decompiled;
    for (const Request_Column& column : columns) {
        const auto sample = samples.find(column.attribute);
        ASSERT_NE(sample, samples.end()) << "no sample for column " << column.attribute;
        cells.push_back(sample->second.cell);
        stored.push_back(sample->second.stored);
        decompiled.push_back(sample->second.decompiled);
    }
    ASSERT_EQ(samples.size(), columns.size());

    Request_Table table(kind);
    table.Set_Row(1, cells);
    ASSERT_FALSE(Controllo_dati(table));
    EXPECT_EQ(Request_Row_Values(table, 1), stored);

    // The file: written and read back.
    Temp_Folder dir;
    const std::filesystem::path file = dir / File_Name(kind);
    Save_Request_File(file, table);
    Request_Table loaded(kind);
    Load_Request_File(file, loaded);
    EXPECT_EQ(loaded.Row(1), cells);

    // The CSV: from the table and from the file alike, and imported back.
    const Csv_Export csv = Request_Csv_From_Table(table);
    EXPECT_EQ(Request_Csv_From_File(file, kind).bytes, csv.bytes);
    const Csv_Import imported = Request_Table_From_Csv(csv.bytes, kind);
    ASSERT_FALSE(imported.error) << imported.error->entry << " on line " << imported.error->line;
    EXPECT_EQ(imported.table.Row(1), cells);

    // The compiler: the decompiled file holds what the record keeps.
    const auto compiler = std::make_unique<Bin_Compiler>();
    compiler->Create_Bin(Configuration_Files(dir.Path()));
    const Decompiled_Configuration back = Decompile_Images(compiler->PG_Image(), compiler->Polls_Image());
    Temp_Folder out;
    Write_Text(out / "back.xml", kind == Request_Kind::Read ? back.Var_Xml : back.Var2_Xml);
    EXPECT_EQ(Loaded_Values(kind, out / "back.xml"), decompiled);

    // Each attribute left out of the file: a column with a default reads as it (the CSV may
    // leave it out too), the others are refused naming the attribute, by the compiler only
    // when it reads the column.
    for (const Request_Column& column : columns) {
        SCOPED_TRACE(column.attribute);
        pugi::xml_document doc;
        Load_Xml_File(file, doc);
        doc.document_element().first_child().remove_attribute(column.attribute);
        Temp_Folder without;
        const std::filesystem::path short_file = without / File_Name(kind);
        Save_Xml_File(short_file, doc);
        Request_Table short_table(kind);
        const std::string missing = std::string("attribute \"") + column.attribute + "\" is missing";
        if (column.missing) {
            Load_Request_File(short_file, short_table);
            std::vector<std::string> expected = cells;
            expected[static_cast<std::size_t>(column.column - 1)] = column.missing;
            EXPECT_EQ(short_table.Row(1), expected);

            std::string short_csv;
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].column != column.column) short_csv += std::string(columns[c].attribute) + ",";
            short_csv += "\r\n";
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (columns[c].column != column.column) short_csv += stored[c] + ",";
            const Csv_Import short_import = Request_Table_From_Csv(short_csv, kind);
            ASSERT_FALSE(short_import.error);
            EXPECT_EQ(short_import.table.Row(1), expected);
        } else {
            try {
                Load_Request_File(short_file, short_table);
                ADD_FAILURE() << "loaded without " << column.attribute;
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
            }
        }
        const auto short_compiler = std::make_unique<Bin_Compiler>();
        try {
            short_compiler->Create_Bin(Configuration_Files(without.Path()));
            EXPECT_TRUE(column.missing || !Compiler_Reads(column)) << "compiled without " << column.attribute;
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(!column.missing && Compiler_Reads(column)) << e.what();
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Request_Columns_Test, ::testing::Values(Request_Kind::Read, Request_Kind::Write),
                         [](const auto& info) { return info.param == Request_Kind::Read ? "Read" : "Write"; });

} // namespace
