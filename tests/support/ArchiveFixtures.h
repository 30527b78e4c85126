#pragma once
// Entry contents for the archive tests (the reader's and the entry stream's): bytes the
// packer cannot shrink, and readable text, the same on every run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archivetest {

using Bytes = std::vector<uint8_t>;

// Bytes that LZMA cannot shrink (a linear congruential sequence from seed).
inline Bytes noise(size_t length, uint32_t seed) {
    Bytes bytes(length);
    uint32_t state = seed;
    for (uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace archivetest
