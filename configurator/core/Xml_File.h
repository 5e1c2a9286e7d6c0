#pragma once
// Reading and writing the configurator's XML files: no declaration, no indentation, the
// document's first element is the root; files are replaced atomically.
#include <filesystem>
#include <optional>
#include <pugixml.hpp>
#include <string>

// Parses `path` (a regular file of at most Xml_File_Limit bytes) into `doc`. Nothing when
// the file was read whole; otherwise the error, naming the file (and where parsing stopped).
// A file that is not well-formed leaves in `doc` the elements under the root that were
// complete before the error, so a reader can show what was read; a file that cannot be read
// at all leaves `doc` empty.
std::optional<std::string> Load_Xml_File_Partly(const std::filesystem::path& path, pugi::xml_document& doc);

// Load_Xml_File_Partly, throwing std::runtime_error with its error.
void Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc);

// The document's bytes as the configurator writes them (raw, without declaration).
std::string Xml_Bytes(const pugi::xml_document& doc);

// Replaces `path` atomically with the document; a read-only file, and a document larger
// than the readers take (Xml_File_Limit), are refused. Errors throw with the path in the text.
void Save_Xml_File(const std::filesystem::path& path, const pugi::xml_document& doc);

// The comment every configuration file carries after its root element.
inline constexpr const char* Xml_Version_Comment = "SW_VERSION = 2.000";
