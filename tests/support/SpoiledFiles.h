#pragma once
// A table of spoiled copies of one good file, for the loaders' tests: each copy must be
// refused, with an error that names what is wrong.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

struct SpoiledFile {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    // A part of the error the loader must give.
    const char* reason;
};

// load(bytes, error) -> whether the file was taken; it fills error when not.
template <class Load>
void expectEachRefused(const std::vector<uint8_t>& good, const std::vector<SpoiledFile>& cases,
                       Load load) {
    for (const SpoiledFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = good;
        c.spoil(file);
        std::string error;
        EXPECT_FALSE(load(file, error)) << "a spoiled file must be refused";
        EXPECT_NE(error.find(c.reason), std::string::npos) << "reason given: " << error;
    }
}

}  // namespace fixtures
