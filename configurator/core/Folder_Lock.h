#pragma once
// One writer at a time in a folder, among the programs that ask for it here: two compiles of
// one configuration take turns at its bin folder, so their images never mix. The lock goes
// with its holder: a program that ends, however, releases it.
#include <chrono>
#include <cstdint>
#include <filesystem>

class Folder_Lock {
public:
    // Waits up to `patience` while another holds the folder, then throws std::runtime_error
    // naming the folder; also when the folder cannot be opened.
    Folder_Lock(const std::filesystem::path& folder, std::chrono::milliseconds patience);
    ~Folder_Lock();
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;

private:
    std::intptr_t handle_;
};
