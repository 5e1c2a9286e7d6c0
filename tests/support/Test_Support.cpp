/*
 * Creates and removes the tests' scratch folders: a new one gets a random name under the system
 * temporary folder, and removal first grants the owner every right on each entry so that closed or
 * read-only ones can go too.
 */
#include "Test_Support.h"

#include <random>
#include <stdexcept>

std::filesystem::path New_Temp_Folder(const std::string& prefix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i) name += letters[seed() % 36];
        // create_directory is false when the folder was there already: then another name.
        if (std::filesystem::create_directory(temp / name)) return temp / name;
    }
    throw std::runtime_error("Cannot create a temporary folder in " + temp.string());
}

void Remove_Temp_Folder(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec, each;
    // The top folder is opened first, or iterating a closed one would fail.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, each);
    fs::remove_all(folder, ec);
}
