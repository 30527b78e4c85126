#pragma once
// The game's own game.dat, as the build packed it, copied below the benchmark program's
// folder (the archive stream reads only there) once per run and removed at exit.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DString.h"
#include "platform/ArchiveReader.h"

namespace benchdata {

struct GameData {
    std::filesystem::path folder;
    std::filesystem::path archive;   // the copy
    std::string archiveName;         // as openArchive takes it
    std::vector<std::string> names;  // entries in archive order
    uint64_t totalBytes = 0;

    GameData() {
        namespace fs = std::filesystem;
        std::random_device random;
        const std::string leaf = "game-data-bench-" + std::to_string(random());
        folder = fs::read_symlink("/proc/self/exe").parent_path() / leaf;
        archive = folder / "game.dat";
        archiveName = "/" + leaf + "/game.dat";
        std::error_code error;
        fs::create_directories(folder, error);
        if (!fs::copy_file(MUNDORO_GAME_DAT, archive, error)) {
            std::fprintf(stderr, "bench: cannot copy %s: %s\n", MUNDORO_GAME_DAT,
                         error.message().c_str());
            std::exit(1);
        }
        platform::ArchiveReader reader;
        if (reader.open(archive.string()) != platform::ArchiveStatus::Ok) std::exit(1);
        for (const auto& entry : reader.entries()) {
            names.push_back(entry.name);
            totalBytes += entry.size;
        }
    }
    ~GameData() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void open() const {
        kvt::io::D7zipInputStream::openArchive(kvt::lang::DString::fromUtf8(archiveName), u"");
    }
};

inline const GameData& gameData() {
    static GameData instance;
    return instance;
}

}  // namespace benchdata
