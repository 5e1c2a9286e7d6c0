#pragma once
// The configuration compiler: reads ParGen.xml, var.xml and var2.xml of a configuration
// and builds the device images bank_PG.bin (parameters) and bank_Polls.bin (requests).
#include "Byte_Layout.h"
#include "Compile_Findings.h"
#include "Image_Records.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

inline constexpr int Max_Polls = 1024;
inline constexpr std::size_t PG_Image_Size = Parameter_Image_Bytes;
inline constexpr std::size_t Poll_Record_Size = Request_Record_Bytes;

struct Compile_Files {
    std::filesystem::path ParGen_File;
    std::filesystem::path Var_File;
    std::filesystem::path Var2_File;
};

// The three files of the configuration folder `conf_dir`.
Compile_Files Configuration_Files(const std::filesystem::path& conf_dir);

// Fixed storage for one compile; every Create_Bin rebuilds it from scratch. Errors throw
// std::runtime_error with a text naming the file (and the row and attribute).
class Bin_Compiler {
public:
    // Init_Param, Clear_Polls, Load_Request, Load_Setting, Load_ParGen, Make_PG, Make_Polls.
    void Create_Bin(const Compile_Files& files);
    // Writes conf_dir/bin/bank_PG.bin and bank_Polls.bin (creating `bin` when missing).
    // Both images are written completely to temporary files before either replaces its
    // old file; a failure (a read-only image included) leaves the old images as they were.
    // Compiles of one configuration take turns at its bin folder (each waits up to
    // Save_Bin_Patience for the other), and a signal that would end the program waits until
    // both images are in place: a pair of images always comes from one compile.
    void Save_Bin(const std::filesystem::path& conf_dir) const;

    void Init_Param();
    void Clear_Polls();
    void Load_Request(const std::filesystem::path& Var_File);
    void Load_Setting(const std::filesystem::path& Var2_File);
    void Load_ParGen(const std::filesystem::path& ParGen_File);
    void Make_PG();
    void Make_Polls();
    // Stores the heartbeat bytes of `text` into HB_Data; true when `count` tokens were all
    // read. A count above 8 fails and stores nothing.
    bool Read_Data_HB(std::int32_t count, std::string_view text);

    const Param_Set& Params() const { return params_; }
    // Values of the files that the images do not hold as the files say, found by the last
    // Create_Bin: the windows' checks, value by value.
    const std::vector<Compile_Finding>& Findings() const { return findings_; }
    // Record `index` of the request image as built so far.
    TPollRec Poll(int index) const;
    std::span<const std::uint8_t> PG_Image() const { return {pg_image_.data(), pg_length_}; }
    std::span<const std::uint8_t> Polls_Image() const { return {polls_image_.data(), polls_length_}; }

private:
    void Load_Rows(const std::filesystem::path& file, bool write_requests);
    std::span<std::uint8_t> Record(std::size_t index);

    Param_Set params_;
    std::array<std::uint8_t, PG_Image_Size> pg_image_{};
    std::array<std::uint8_t, Max_Polls * Poll_Record_Size> polls_image_{};
    std::size_t pg_length_ = 0;
    std::size_t polls_length_ = 0;
    std::vector<Compile_Finding> findings_;
    bool built_ = false;
};

inline constexpr std::chrono::milliseconds Save_Bin_Patience{10000};

// Create_Bin and Save_Bin for the configuration folder `conf_dir`: what the update step
// and `struttorc compile` run. Throws on any error, with nothing written.
void Compile_Configuration(const std::filesystem::path& conf_dir);

// The compile step of a device update: nothing when both images were written; else the text
// of the error box to show, or an empty text when the user declined (nothing to show); the
// update window must not open then. `ask`, when given, is asked with the findings, when there
// are any, before anything is written; false declines.
std::optional<std::string> Compile_Before_Update(
    const std::filesystem::path& conf_dir, const std::function<bool(const std::vector<Compile_Finding>&)>& ask = {});
