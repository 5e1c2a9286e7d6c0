#include "Xml_File.h"

#include "Atomic_File.h"
#include "Path_Text.h"
#include "Regular_File.h"

#include <sstream>
#include <stdexcept>

namespace {

// Where the element whose name starts at `name_at` (just after its "<") ends, one past its
// last character, or npos when its text is cut short. Enough for the configurator's files,
// whose elements under the root hold attributes or plain text only.
std::size_t Element_End(std::string_view bytes, std::size_t name_at, std::string_view name)
{
    char quote = 0;
    for (std::size_t i = name_at; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            if (bytes[i - 1] == '/') return i + 1;
            const std::string end_tag = "</" + std::string(name);
            for (std::size_t at = bytes.find(end_tag, i); at != std::string_view::npos;
                 at = bytes.find(end_tag, at + 1)) {
                std::size_t k = at + end_tag.size();
                while (k < bytes.size() && (bytes[k] == ' ' || bytes[k] == '\t' || bytes[k] == '\r' || bytes[k] == '\n'))
                    ++k;
                if (k < bytes.size() && bytes[k] == '>') return k + 1;
            }
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// After a parse error the document holds what was parsed before it; the last element under
// the root may be cut short (an attribute value read only in part). Drop it unless its text
// ends before the place of the error.
void Drop_Cut_Element(pugi::xml_document& doc, std::string_view bytes, const pugi::xml_parse_result& result)
{
    pugi::xml_node root = doc.document_element();
    pugi::xml_node last = root.last_child();
    while (last && last.type() != pugi::node_element) last = last.previous_sibling();
    if (!last) return;
    const std::ptrdiff_t name_at = last.offset_debug();
    // Offsets count in the parsed text, which is the file's own bytes only for UTF-8.
    const bool offsets_known = result.encoding == pugi::encoding_utf8 && name_at > 0;
    const std::size_t end = offsets_known ? Element_End(bytes, static_cast<std::size_t>(name_at), last.name())
                                          : std::string_view::npos;
    if (end == std::string_view::npos || end - 1 > static_cast<std::size_t>(result.offset)) root.remove_child(last);
}

} // namespace

std::optional<std::string> Load_Xml_File_Partly(const std::filesystem::path& path, pugi::xml_document& doc)
{
    doc.reset();
    std::string bytes;
    try {
        bytes = Read_Regular_File(path, Xml_File_Limit);
    } catch (const File_Read_Error& e) {
        return std::string(e.what());
    }
    // A whitespace-only value is kept when it is an element's only content, so a blank
    // typed into a field comes back as typed; whitespace between elements is dropped.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (result) return std::nullopt;
    Drop_Cut_Element(doc, bytes, result);
    return "Cannot read XML file \"" + Text_Of(path) + "\": " + result.description() + " at byte " +
           std::to_string(result.offset);
}

void Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc)
{
    if (const std::optional<std::string> error = Load_Xml_File_Partly(path, doc))
        throw std::runtime_error(*error);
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
    // Nothing is written that the readers would refuse.
    const std::string bytes = Xml_Bytes(doc);
    if (bytes.size() > Xml_File_Limit)
        throw std::runtime_error("Cannot write file \"" + Text_Of(path) + "\": it would hold " +
                                 std::to_string(bytes.size()) + " bytes, more than the " +
                                 std::to_string(Xml_File_Limit) + " bytes a reader takes");
    Write_File_Atomic(path, bytes);
}
