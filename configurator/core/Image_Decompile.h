#pragma once
// A configuration rebuilt from its device images: ParGen.xml, var.xml and var2.xml whose
// compilation gives back both images byte for byte. The images hold no mnemonics, so the
// rows get empty ones. An image that no configuration compiles to is refused, since its
// configuration could not be given back exactly.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Decompiled_Configuration {
    std::string ParGen_Xml;   // the bytes of the three files
    std::string Var_Xml;
    std::string Var2_Xml;
    int read_rows = 0;
    int write_rows = 0;
};

// Throws std::runtime_error naming the image, and the offset or record, when an image fails
// the size and checksum rules of the dump, or holds bytes the compiler never writes.
Decompiled_Configuration Decompile_Images(std::span<const std::uint8_t> pg, std::span<const std::uint8_t> polls,
                                          std::string_view pg_name = "bank_PG.bin",
                                          std::string_view polls_name = "bank_Polls.bin");

// The names of the three files.
inline constexpr const char* Decompiled_File_Names[] = {"ParGen.xml", "var.xml", "var2.xml"};

// Those of the three files that exist in `dir`.
std::vector<std::filesystem::path> Decompiled_Files_Present(const std::filesystem::path& dir);

// Compiles the configuration in a scratch folder and compares the images with `pg` and
// `polls`; then creates `dir` when missing and writes the three files into it, replacing
// files there. All three are written completely before any replaces its old file.
// Throws naming the file on any failure, with nothing in `dir` changed.
void Write_Decompiled(const std::filesystem::path& dir, const Decompiled_Configuration& configuration,
                      std::span<const std::uint8_t> pg, std::span<const std::uint8_t> polls);
