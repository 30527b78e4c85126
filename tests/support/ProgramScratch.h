#pragma once
// A fresh folder below the program's folder (the test program's own folder),
// for the streams that only reach files there. Each test gets its own, as the
// tests run in parallel processes; it goes with everything in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace scratch {

namespace fs = std::filesystem;

inline fs::path programFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

class ProgramScratch {
public:
    ProgramScratch() {
        std::random_device random;
        name_ = "scratch-" + std::to_string(random()) + "-" + std::to_string(random());
        fs::create_directories(path());
    }
    ~ProgramScratch() {
        std::error_code ignored;
        fs::remove_all(path(), ignored);
    }
    ProgramScratch(const ProgramScratch&) = delete;
    ProgramScratch& operator=(const ProgramScratch&) = delete;

    // The folder on disk.
    fs::path path() const { return programFolder() / name_; }
    // A name below the program's folder as the streams take it: "/" + folder + "/" + rest
    // (rest in ASCII).
    std::u16string name(const std::string& rest) const {
        std::string full = "/" + name_ + "/" + rest;
        return std::u16string(full.begin(), full.end());
    }

private:
    std::string name_;
};

inline void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) ADD_FAILURE() << "writing " << path;
}

inline std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// For the shell; the paths we make hold no quote.
inline std::string quoted(const fs::path& path) {
    std::string out(1, '\'');
    out += path.string();
    out += '\'';
    return out;
}

// Packs entries (relative to dataDir, separated by spaces) with tools/pack-data.
inline bool packData(const fs::path& dataDir, const fs::path& out, const std::string& entries) {
    std::string command = quoted(fs::path(MUNDORO_SOURCE_DIR) / "tools" / "pack-data") + " " +
                          quoted(dataDir) + " " + quoted(out) + " " + entries;
    return std::system(command.c_str()) == 0;
}

}  // namespace scratch
