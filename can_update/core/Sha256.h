#pragma once
// SHA-256, so that the update log can name exactly which file went into a device. Small and
// self-contained: the tool's core links nothing beyond the standard library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Sha256 {
public:
    Sha256();
    void Update(const void* data, std::size_t size);
    // The digest of everything given; the object must not be updated afterwards.
    std::array<std::uint8_t, 32> Final();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> State;
    std::array<std::uint8_t, 64> Buffer{};
    std::size_t Buffered = 0;
    std::uint64_t Total_Bytes = 0;
};

// 64 lower-case hexadecimal digits, as sha256sum prints them.
std::string Sha256_Hex(std::string_view bytes);
// The digest of a file's contents, read in pieces; nothing, with the reason in `error`, when
// it cannot be read.
std::optional<std::string> File_Sha256_Hex(const std::string& path, std::string* error = nullptr);
