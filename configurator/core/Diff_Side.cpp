/*
 * Builds one side of an image comparison, either by compiling a configuration folder in memory or
 * by reading the two images a folder holds. Folder_Side decides which from what the folder holds
 * and hands it to one of the other two. Findings come only from compiling; checksum and count
 * warnings come only from read images.
 */
#include "Diff_Side.h"

#include "Image_Checks.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "USavebincc.h"

#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

bool Present(const fs::path& path)
{
    std::error_code ec;
    // A link counts as present even when broken, so it is not reported as missing.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::vector<std::uint8_t> Read_Image(const fs::path& path, Device_Image image)
{
    if (!Present(path)) throw std::runtime_error("\"" + Text_Of(path) + "\" is missing");
    const std::string bytes = Read_Regular_File(path, Largest_File(image));
    // The size is checked before the bytes are used, so an image of a wrong size is refused.
    if (const auto problem = Check_Image_Size(image, Text_Of(path), bytes.size())) throw std::runtime_error(*problem);
    return {bytes.begin(), bytes.end()};
}

} // namespace

Diff_Side Compiled_Side(const fs::path& conf_dir)
{
    const auto compiler = std::make_unique<Bin_Compiler>();
    compiler->Create_Bin(Configuration_Files(conf_dir));
    Diff_Side side;
    // The images and findings are copied out before the compiler is freed on return.
    side.pg.assign(compiler->PG_Image().begin(), compiler->PG_Image().end());
    side.polls.assign(compiler->Polls_Image().begin(), compiler->Polls_Image().end());
    side.compiled = true;
    side.findings = compiler->Findings();
    return side;
}

Diff_Side Images_Side(const fs::path& dir)
{
    Diff_Side side;
    const fs::path pg = dir / "bank_PG.bin", polls = dir / "bank_Polls.bin";
    side.pg = Read_Image(pg, Device_Image::Parameters);
    side.polls = Read_Image(polls, Device_Image::Requests);
    // A wrong checksum or request count becomes a warning: the images are still compared as they
    // are.
    if (auto problem = Check_Parameter_Checksum(Text_Of(pg), side.pg)) side.warnings.push_back(*problem);
    if (auto problem = Check_Request_Count(Text_Of(pg), side.pg, Text_Of(polls), side.polls.size()))
        side.warnings.push_back(*problem);
    return side;
}

Diff_Side Folder_Side(const fs::path& dir)
{
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw std::runtime_error("\"" + Text_Of(dir) + "\" is not a folder");
    // Either image makes this an images folder; Images_Side then refuses it if the other one is
    // missing.
    const bool images = Present(dir / "bank_PG.bin") || Present(dir / "bank_Polls.bin");
    bool configuration = fs::is_directory(dir / "bin", ec);
    for (const char* file : {"ParGen.xml", "var.xml", "var2.xml"}) configuration = configuration || Present(dir / file);
    // A folder holding both is refused instead of being taken as one or the other.
    if (images && configuration)
        throw std::runtime_error("\"" + Text_Of(dir) +
                                 "\" holds both a configuration's files and device images; name the folder of the "
                                 "images on their own");
    if (images) return Images_Side(dir);
    if (configuration) return Compiled_Side(dir);
    throw std::runtime_error("\"" + Text_Of(dir) +
                             "\" holds neither a configuration (ParGen.xml, var.xml, var2.xml) nor device images "
                             "(bank_PG.bin, bank_Polls.bin)");
}
