#include "Mutator.h"

#include <algorithm>

namespace {
// Bytes that parsers of text and XML treat specially.
constexpr char Special[] = {'\0', '\t', '\n', '\r', ' ', '"', '&', '\'', '/', '<', '=', '>', '\\',
                            '$', '-', '+', '0', '9', 'x', 'F', '#', ';', '\x7F', '\x80', '\xC3',
                            '\xEF', '\xBB', '\xBF', '\xFE', '\xFF', '\xB6'};
}

std::uint64_t Seed_Of(std::string_view name)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    return h;
}

Mutator::Mutator(std::uint64_t seed, std::vector<std::string> seeds, std::span<const std::string_view> tokens)
    : state_(seed), seeds_(std::move(seeds)), tokens_(tokens)
{
    if (seeds_.empty()) seeds_.emplace_back();
}

std::uint64_t Mutator::Random()
{
    // splitmix64: small, fast, and the same on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::string Mutator::Next(std::size_t max_size)
{
    std::string s = seeds_[Below(seeds_.size())];
    const std::size_t rounds = 1 + Below(Random() % 4 == 0 ? 16 : 4);
    for (std::size_t i = 0; i < rounds; ++i) Mutate_Once(s);
    if (s.size() > max_size) s.resize(max_size);
    return s;
}

void Mutator::Mutate_Once(std::string& s)
{
    const std::size_t at = Below(s.size() + 1);
    switch (Below(9)) {
    case 0: // flip one bit
        if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
        break;
    case 1: // set a byte to a random or a special value
        if (!s.empty())
            s[Below(s.size())] = Random() % 2 ? static_cast<char>(Random()) : Special[Below(sizeof Special)];
        break;
    case 2: // insert special bytes
        s.insert(at, 1 + Below(3), Special[Below(sizeof Special)]);
        break;
    case 3: // insert a token the parser knows
        if (!tokens_.empty()) s.insert(at, std::string(tokens_[Below(tokens_.size())]));
        break;
    case 4: // delete a stretch
        if (!s.empty()) s.erase(Below(s.size()), 1 + Below(std::min<std::size_t>(s.size(), 16)));
        break;
    case 5: // repeat a stretch
        if (!s.empty()) {
            const std::size_t from = Below(s.size());
            const std::string piece = s.substr(from, 1 + Below(32));
            s.insert(Below(s.size() + 1), piece);
        }
        break;
    case 6: { // splice: a piece of another seed
        const std::string& other = seeds_[Below(seeds_.size())];
        if (!other.empty()) {
            const std::size_t from = Below(other.size());
            s.insert(at, other.substr(from, 1 + Below(other.size() - from)));
        }
        break;
    }
    case 7: // truncate
        s.resize(Below(s.size() + 1));
        break;
    default: // swap two bytes
        if (s.size() > 1) std::swap(s[Below(s.size())], s[Below(s.size())]);
        break;
    }
}
