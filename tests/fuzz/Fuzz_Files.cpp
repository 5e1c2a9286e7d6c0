// Entries for the files the configurator reads: language files, Struttor.xml, the three
// configuration files (through their loaders and through the compiler) and the images.
#include "Fuzz_Entries.h"

#include "Image_Dump.h"
#include "ParGen_File.h"
#include "Program_State.h"
#include "Request_File.h"
#include "Settings_File.h"
#include "ULanguage.h"
#include "USavebincc.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Thousands of small files are written and read: memory-backed storage keeps the suite fast
// on a busy disk. TMPDIR, when set, still decides.
fs::path Scratch_Base()
{
    // /dev/shm is used only when TMPDIR is unset and the folder exists and is writable. Otherwise
    // the standard temporary directory is used. The error_code keeps a failed check from throwing.
    std::error_code ec;
    if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return fs::temp_directory_path();
}

// The folder name carries the process id, so fuzzing processes running side by side never share
// files.
struct Scratch {
    fs::path dir = Scratch_Base() / ("struttor_fuzz_" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir); }
    // Removal uses an error_code, so a failure at exit does not throw from the destructor.
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Reads the whole file as bytes. A file that cannot be opened reads as an empty string.
std::string Read_Back(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lead bytes below 0x80 stand alone. Lead bytes 110xxxxx, 1110xxxx and 11110xxx need one, two or
// three bytes of the form 10xxxxxx after them. Any other lead byte fails. For example, C3 A9: C3
// >> 5 == 6 gives one more byte, and A9 >> 6 == 2 passes.
bool Valid_Utf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The length check comes before the continuation bytes are read, so a lead byte cut off at
        // the end (a lone C3) fails instead of reading past the string.
        if (more < 0 || s.size() - i <= static_cast<std::size_t>(more)) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 2) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// The compiler reads the same files as the windows; it must refuse with an error, never crash.
void Compile_Folder(const fs::path& conf_dir)
{
    auto compiler = std::make_unique<Bin_Compiler>();
    // A runtime_error is an accepted refusal. Any other exception leaves the entry, and a fuzzer
    // keeps the input.
    try {
        compiler->Create_Bin(Configuration_Files(conf_dir));
        // The image sizes are checked only when compiling succeeded.
        Fuzz_Check(compiler->PG_Image().size() == PG_Image_Size, "the parameter image has the wrong size");
        Fuzz_Check(compiler->Polls_Image().size() % Poll_Record_Size == 0, "the request image is not whole records");
    } catch (const std::runtime_error&) {
    }
}

// A folder holding only `name` with the bytes, as a configuration folder.
fs::path Conf_Folder_With(const std::string& name, std::string_view bytes)
{
    // The folder is emptied and recreated on each call, so a file from an earlier input cannot
    // join this configuration.
    const fs::path dir = Fuzz_Scratch_Dir() / "conf";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    // The size is passed explicitly, so bytes after an embedded NUL are written too.
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return dir;
}

int Fuzz_Request_File(Request_Kind kind, const char* name, std::string_view bytes)
{
    const fs::path conf = Conf_Folder_With(name, bytes);
    const fs::path file = conf / name;
    Request_Table table(kind);
    try {
        const Request_Load_Result r = Load_Request_File(file, table);
        // rows_loaded must stay between 0 and the table's Request_Rows. Used_Rows may not exceed
        // it.
        Fuzz_Check(r.rows_loaded >= 0 && r.rows_loaded <= Request_Rows, "more rows loaded than the table holds");
        Fuzz_Check(table.Used_Rows() <= r.rows_loaded, "more rows in use than were loaded");
    } catch (const std::runtime_error&) {
        // A file the loader refuses still goes through the compiler, which must also refuse it
        // without crashing.
        Compile_Folder(conf);
        return 0;
    }
    // A file the window loads saves to a file it loads again; from there a save is stable.
    const fs::path first = Fuzz_Scratch_Dir() / "first.xml";
    const fs::path second = Fuzz_Scratch_Dir() / "second.xml";
    Save_Request_File(first, table);
    Request_Table again(kind);
    try {
        // A saved file that fails to load is turned into a Fuzz_Failure that carries the loader's
        // message.
        Load_Request_File(first, again);
    } catch (const std::runtime_error& e) {
        Fuzz_Check(false, std::string("a saved request file does not load: ") + e.what());
    }
    Save_Request_File(second, again);
    Fuzz_Check(Read_Back(first) == Read_Back(second), "saving a reloaded request table changes the file");
    Compile_Folder(conf);
    return 0;
}

} // namespace

const fs::path& Fuzz_Scratch_Dir()
{
    // A function-local static is created on first use and destroyed at process exit, and its
    // destructor removes the folder.
    static Scratch scratch;
    return scratch.dir;
}

fs::path Fuzz_Scratch_File(const std::string& name, std::string_view bytes)
{
    const fs::path path = Fuzz_Scratch_Dir() / name;
    // trunc replaces an earlier file of the same name from a previous input.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

int Fuzz_Language_File(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = As_Text(data, size);
    Text_Encoding encoding;
    // `encoding` receives the encoding the decoder chose, which names it in the failure message.
    const std::string text = Decode_Text_File(bytes, &encoding);
    Fuzz_Check(Valid_Utf8(text), std::string("decoding as ") + Encoding_Name(encoding) + " gives text that is not UTF-8");
    for (const std::string& line : Split_Lines(text)) {
        Fuzz_Check(line.find_first_of("\r\n") == std::string::npos, "a split line holds a line end");
        // Only Sets_Entry lines carry an index to check against the catalogue's range.
        const Language_Line l = Parse_Language_Line(line, Catalogue_Entries);
        if (l.kind == Line_Kind::Sets_Entry)
            Fuzz_Check(l.index >= 0 && l.index < Catalogue_Entries, "a line sets an entry out of range");
    }

    Message_Catalogue catalogue;
    // The built-in texts are loaded first, so entries the file does not set keep them. The file
    // must change texts, never the entry count.
    catalogue.Load_Builtin();
    Fuzz_Check(Apply_Language_File(catalogue, Fuzz_Scratch_File("lang.lng", bytes)), "a readable language file was refused");
    Fuzz_Check(catalogue.Catalogue_Size() == Catalogue_Entries, "the catalogue lost or gained entries");

    // What the language tools write reads back to the same entries.
    std::vector<int> unwritable;
    // Entries the writer could not write are listed in `unwritable`. They, and entries holding a
    // single space, are skipped in the comparison below.
    const std::string written = Write_Language_File(catalogue, &unwritable);
    Message_Catalogue reread;
    reread.Load_Builtin();
    Fuzz_Check(Apply_Language_File(reread, Fuzz_Scratch_File("written.lng", written)), "a written language file was refused");
    for (int i = 0; i < Catalogue_Entries; ++i) {
        if (catalogue.Get(i) == " " || std::find(unwritable.begin(), unwritable.end(), i) != unwritable.end()) continue;
        Fuzz_Check(reread.Get(i) == catalogue.Get(i), "entry " + std::to_string(i) + " does not read back as written");
    }
    return 0;
}

int Fuzz_Settings_File(const std::uint8_t* data, std::size_t size)
{
    Program_State state;
    Read_Settings(Fuzz_Scratch_File("Struttor.xml", As_Text(data, size)).string(), state);
    // What was read is saved at exit and must come back the same at the next start.
    Program_State again;
    // Settings_Document is what would be saved. Reading it into a fresh state must reproduce the
    // fields compared below.
    Read_Settings(Fuzz_Scratch_File("Struttor2.xml", Settings_Document(state)).string(), again);
    // Only the fields in this tuple are compared. A field left out is not checked for a round
    // trip.
    const auto values = [](const Program_State& s) {
        return std::make_tuple(s.Conf_Name, s.Last_IP_Address, s.Update_Option, s.Read_Back, s.Language,
                               s.Enable_Internet, s.Enable_Update, s.Jump_Field_Tables, s.Double_Click_Auto_Size);
    };
    Fuzz_Check(values(again) == values(state), "settings do not read back as they were written");
    return 0;
}

int Fuzz_ParGen_File(const std::uint8_t* data, std::size_t size)
{
    const fs::path conf = Conf_Folder_With("ParGen.xml", As_Text(data, size));
    ParGen_Values values;
    try {
        values = Load_ParGen_File(conf / "ParGen.xml");
    } catch (const std::runtime_error&) {
        Compile_Folder(conf);
        return 0;
    }
    // The values as Controllo_Dati leaves them are what is saved, and what must load back equal.
    Controllo_Dati(values);
    const fs::path saved = Fuzz_Scratch_Dir() / "ParGen_saved.xml";
    Save_ParGen_File(saved, values);
    try {
        Fuzz_Check(Load_ParGen_File(saved) == values, "communication parameters do not read back as saved");
    } catch (const std::runtime_error& e) {
        Fuzz_Check(false, std::string("a saved ParGen.xml does not load: ") + e.what());
    }
    Compile_Folder(conf);
    return 0;
}

int Fuzz_Var_File(const std::uint8_t* data, std::size_t size)
{
    return Fuzz_Request_File(Request_Kind::Read, "var.xml", As_Text(data, size));
}

int Fuzz_Var2_File(const std::uint8_t* data, std::size_t size)
{
    return Fuzz_Request_File(Request_Kind::Write, "var2.xml", As_Text(data, size));
}

int Fuzz_Image_Dump(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // The same bytes are dumped under each name, so the checks run for each kind the name may
    // select.
    for (const char* name : {"bank_PG.bin", "bank_Polls.bin", "image.bin"}) {
        const Image_Report r = Dump_Image(name, bytes);
        Fuzz_Check(!r.text.empty() && r.text.back() == '\n', std::string("the dump of ") + name + " does not end its last line");
        // The JSON must be one object. Bytes below 0x20 may appear only in escaped form.
        Fuzz_Check(r.json.size() >= 2 && r.json.front() == '{' && r.json.back() == '}', "the dump's JSON is not one object");
        Fuzz_Check(std::none_of(r.json.begin(), r.json.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                   "the dump's JSON holds a raw control character");
        // Where the name and size give no known kind, the report must not say the image is good.
        if (Guess_Image_Kind(name, size) == Image_Kind::Unknown)
            Fuzz_Check(!r.ok, "an image of unknown kind was reported good");
    }
    return 0;
}
