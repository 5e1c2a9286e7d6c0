#include "Xml_File.h"

#include "Atomic_File.h"

#include <sstream>
#include <stdexcept>

void Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc)
{
    // A folder or a device in the file's place is no document (and a folder would read as
    // an endless file).
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error("Cannot read XML file \"" + path.string() + "\": it is not a file");
    // A whitespace-only value is kept when it is an element's only content, so a blank
    // typed into a field comes back as typed; whitespace between elements is dropped.
    const pugi::xml_parse_result result =
        doc.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        std::string text = "Cannot read XML file \"" + path.string() + "\": " + result.description();
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error)
            text += " at byte " + std::to_string(result.offset);
        throw std::runtime_error(text);
    }
}

std::string Xml_Bytes(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // A carriage return in element text is written raw, and a reader turns a raw one into a
    // line feed: write it as a character reference so the value reads back as it was. The
    // raw format writes no line ends of its own, so every one here comes from a value.
    std::string bytes = out.str();
    for (std::size_t at = bytes.find('\r'); at != std::string::npos; at = bytes.find('\r', at))
        bytes.replace(at, 1, "&#13;");
    return bytes;
}

void Save_Xml_File(const std::filesystem::path& path, const pugi::xml_document& doc)
{
    Refuse_Read_Only(path);
    Write_File_Atomic(path, Xml_Bytes(doc));
}
