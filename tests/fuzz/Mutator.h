#pragma once
// A deterministic mutator in the manner of coverage-free fuzzers: a fixed-seed generator
// picks a seed input and applies a few byte flips, insertions, deletions, splices and
// truncations to it. The same seed always gives the same sequence of inputs.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Mutator {
public:
    Mutator(std::uint64_t seed, std::vector<std::string> seeds, std::span<const std::string_view> tokens);
    // The next input: a mutated seed of at most max_size bytes.
    std::string Next(std::size_t max_size = 4096);

private:
    std::uint64_t Random();
    std::size_t Below(std::size_t n) { return n ? static_cast<std::size_t>(Random() % n) : 0; }
    void Mutate_Once(std::string& s);

    std::uint64_t state_;
    std::vector<std::string> seeds_;
    std::span<const std::string_view> tokens_;
};

// A stable seed for a name (FNV-1a), so each entry has its own fixed sequence.
std::uint64_t Seed_Of(std::string_view name);
