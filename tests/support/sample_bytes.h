#pragma once
// Inputs of known character for the copy step's tests and benchmark: text,
// program-like binary data and noise, each the same for the same seed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Text-like data: words from a small vocabulary in lines, as in a read-me.
inline Bytes textLike(std::size_t size, unsigned seed = 1) {
    static const char* const kWords[] = {"the ", "solar ", "flux ", "data ", "spot ", "number ", "cycle ",
                                         "of ",  "and ",   "plot ", "day ",  "in ",   "\r\n",    "file "};
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size + 16);
    while (out.size() < size) {
        const char* word = kWords[random() % std::size(kWords)];
        out.insert(out.end(), word, word + std::strlen(word));
    }
    out.resize(size);
    return out;
}

// Binary-like data: a program image of sorts, with small integers, zero runs
// and repeated instruction-like patterns.
inline Bytes binaryLike(std::size_t size, unsigned seed = 2) {
    std::mt19937 random(seed);
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        switch (random() % 4) {
            case 0: out.insert(out.end(), random() % 40, 0); break;
            case 1: for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(random() % 16)); break;
            case 2: { std::uint8_t op[] = {0x55, 0x8B, 0xEC, 0x83, 0xEC, static_cast<std::uint8_t>(random())};
                      out.insert(out.end(), std::begin(op), std::end(op)); break; }
            default: out.push_back(static_cast<std::uint8_t>(random())); break;
        }
    }
    out.resize(size);
    return out;
}

inline Bytes randomBytes(std::size_t size, unsigned seed = 3) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    return out;
}

}  // namespace testsupport
