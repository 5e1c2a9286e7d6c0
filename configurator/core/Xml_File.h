#pragma once
// Reading and writing the configurator's XML files: no declaration, no indentation, the
// document's first element is the root; files are replaced atomically.
#include <filesystem>
#include <pugixml.hpp>
#include <string>

// Parses `path` into `doc`. A file that cannot be read or is not well-formed throws
// std::runtime_error naming the file and where parsing stopped.
void Load_Xml_File(const std::filesystem::path& path, pugi::xml_document& doc);

// The document's bytes as the configurator writes them (raw, without declaration).
std::string Xml_Bytes(const pugi::xml_document& doc);

// Replaces `path` atomically with the document; a read-only file is refused. Errors throw
// with the path in the text.
void Save_Xml_File(const std::filesystem::path& path, const pugi::xml_document& doc);

// The comment every configuration file carries after its root element.
inline constexpr const char* Xml_Version_Comment = "SW_VERSION = 2.000";
