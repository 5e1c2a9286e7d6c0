/*
 * Gives each test its own empty folder named after the test and the process, and reads or writes
 * whole files as raw bytes.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include "Test_Support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

struct Temp_Dir {
    std::filesystem::path path;
    Temp_Dir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite name, the test name and the process id keep parallel test processes apart.
        path = std::filesystem::temp_directory_path()
            / ("struttor_" + std::string(info->test_suite_name()) + "_" + info->name() + "_"
               + std::to_string(::getpid()));
        // Anything left by an earlier run that stopped early is removed first.
        Remove_Temp_Folder(path);
        std::filesystem::create_directories(path);
    }
    ~Temp_Dir() { Remove_Temp_Folder(path); }
    std::string str() const { return path.string(); }
};

inline void Write_Bytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

inline std::string Read_Bytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
