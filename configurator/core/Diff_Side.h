#pragma once
// One side of a comparison of device images (`struttorc diff`, the update window's comparison
// with a device): a configuration compiled in memory, or the two images a folder holds.
#include "Compile_Findings.h"
#include "Image_Diff.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Diff_Side {
    std::vector<std::uint8_t> pg, polls;
    bool compiled = false;                  // made from a configuration's files
    std::vector<Compile_Finding> findings;  // values of those files that the images do not hold as written
    std::vector<std::string> warnings;      // images of a folder: a wrong checksum, a request count that does
                                            // not match the records; they are compared as they are
    Image_Pair Images() const { return {pg, polls}; }
};

// Compiles the configuration folder `conf_dir` as an update would, without writing anything.
// Throws std::runtime_error naming the file (and row) on a compile error.
Diff_Side Compiled_Side(const std::filesystem::path& conf_dir);

// `dir`/bank_PG.bin and `dir`/bank_Polls.bin. Throws std::runtime_error naming the file when one
// is missing, cannot be read or has a size no such image has.
Diff_Side Images_Side(const std::filesystem::path& dir);

// What a folder holds: its images when it holds bank_PG.bin or bank_Polls.bin, else its
// configuration when it holds ParGen.xml, var.xml, var2.xml or a bin folder. Throws
// std::runtime_error naming the folder when it is none of these, or holds both images and
// configuration files.
Diff_Side Folder_Side(const std::filesystem::path& dir);
