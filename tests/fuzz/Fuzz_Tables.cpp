// Entries for the request tables' CSV import and clipboard paste, and for the decompiler.
#include "Fuzz_Entries.h"

#include "Cell_Block.h"
#include "Image_Decompile.h"
#include "Image_Checks.h"
#include "Image_Dump.h"
#include "Request_Csv.h"
#include "USavebincc.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

// An imported table passes the window's check and survives an export and a second import;
// a pasted block leaves the table whole.
int Fuzz_Request_Csv(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = As_Text(data, size);
    for (Request_Kind kind : {Request_Kind::Read, Request_Kind::Write}) {
        const Csv_Import imported = Request_Table_From_Csv(bytes, kind);
        if (imported.error) {
            Fuzz_Check(imported.error->line >= 1 && imported.error->entry >= 500 && imported.error->entry < 900,
                       "an import error names no line or no catalogue entry");
            continue;
        }
        Fuzz_Check(imported.rows <= Request_Rows && imported.table.Used_Rows() == imported.rows,
                   "the imported rows are not the rows in use");
        Fuzz_Check(!Controllo_dati(imported.table), "an imported table fails the window's check");
        const Csv_Import again = Request_Table_From_Csv(Request_Csv_From_Table(imported.table).bytes, kind);
        Fuzz_Check(!again.error, "an exported table does not import");
        for (int row = 1; row <= imported.rows; ++row)
            Fuzz_Check(again.table.Row(row) == imported.table.Row(row), "a row changes on export and import");
    }
    Request_Table table(Request_Kind::Read);
    const Block_Paste pasted = Grid_Paste_Block(table, {499, 8}, Parse_Cell_Block(bytes), [](int) { return true; });
    Fuzz_Check(pasted.dropped >= 0 && pasted.unlisted >= 0, "negative counts from a paste");
    return 0;
}

// The first 2048 bytes are a parameter image (request count and checksum made to fit, so
// that mutations reach the fields), the rest a request image. Either the decompiler refuses
// the images, or its configuration compiles to them exactly.
int Fuzz_Decompile(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> pg(data, data + std::min(size, PG_Image_Size));
    pg.resize(PG_Image_Size, 0);
    const std::vector<std::uint8_t> polls(data + std::min(size, PG_Image_Size), data + size);
    const std::uint32_t records = static_cast<std::uint32_t>(polls.size() / Poll_Record_Size);
    for (int i = 0; i < 4; ++i) pg[36 + i] = static_cast<std::uint8_t>(records >> (8 * i));
    const std::uint32_t sum = Parameter_Image_Sum(pg);
    for (int i = 0; i < 4; ++i) pg[PG_Image_Size - 4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));

    Decompiled_Configuration configuration;
    try {
        configuration = Decompile_Images(pg, polls);
    } catch (const std::runtime_error&) {
        return 0;
    }
    const fs::path dir = Fuzz_Scratch_Dir() / "decompiled";
    fs::create_directories(dir);
    std::ofstream(dir / "ParGen.xml", std::ios::binary | std::ios::trunc) << configuration.ParGen_Xml;
    std::ofstream(dir / "var.xml", std::ios::binary | std::ios::trunc) << configuration.Var_Xml;
    std::ofstream(dir / "var2.xml", std::ios::binary | std::ios::trunc) << configuration.Var2_Xml;
    const auto compiler = std::make_unique<Bin_Compiler>();
    try {
        compiler->Create_Bin(Configuration_Files(dir));
    } catch (const std::runtime_error& e) {
        Fuzz_Check(false, std::string("a decompiled configuration does not compile: ") + e.what());
    }
    Fuzz_Check(std::ranges::equal(compiler->PG_Image(), pg), "the parameter image does not come back");
    Fuzz_Check(std::ranges::equal(compiler->Polls_Image(), polls), "the request image does not come back");
    return 0;
}
