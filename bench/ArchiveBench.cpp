// Reading the resource archive: every entry of the game's own game.dat, and of a made-up
// game-sized archive (300 entries, a few MB), set against `7zz t` on the same file. The two
// take turns in the same loop, and 7zz is started directly (no shell), so that both meet
// the same load of the machine and 7zz's figure holds no shell start-up;
// ratio_to_7zz_t compares the best times of both. The goal is a ratio of at most 1.5 in
// archive order.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "GameData.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "platform/ArchiveReader.h"

namespace fs = std::filesystem;
using namespace kvt::io;
using namespace kvt::lang;

namespace {

constexpr int kEntries = 300;

// The archive, made once per run below the program's folder and removed at exit.
struct Fixture {
    fs::path folder;
    fs::path archive;
    std::string archiveName;         // as openArchive takes it
    std::vector<std::string> names;  // in archive order
    uint64_t totalBytes = 0;

    Fixture() {
        std::random_device random;
        const std::string leaf = "archive-bench-" + std::to_string(random());
        folder = fs::read_symlink("/proc/self/exe").parent_path() / leaf;
        archive = folder / "game.dat";
        archiveName = "/" + leaf + "/game.dat";
        writeData();
        std::string command = "'" MUNDORO_SOURCE_DIR "/tools/pack-data' '" +
                              (folder / "data").string() + "' '" + archive.string() + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "archive bench: pack-data failed\n");
            std::exit(1);
        }
        platform::ArchiveReader reader;
        if (reader.open(archive.string()) != platform::ArchiveStatus::Ok) std::exit(1);
        for (const auto& entry : reader.entries()) names.push_back(entry.name);
    }
    ~Fixture() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Like the game's data: images that hardly compress, text tables that do.
    void writeData() {
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < kEntries; ++i) {
            const bool image = i % 3 != 0;
            const size_t size = image ? 4000 + next() % 24000 : 2000 + next() % 12000;
            std::string bytes(size, '\0');
            for (size_t k = 0; k < size; ++k) {
                bytes[k] = image ? static_cast<char>(next()) : "abc de=\r\n"[next() % 9];
            }
            std::string leaf = std::to_string(i);
            leaf += image ? ".png" : ".dat";
            const fs::path path = folder / "data" / (image ? "img" : "txt") / leaf;
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
            totalBytes += size;
        }
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

extern "C" char** environ;

// One run of `7zz t` on the archive, started without a shell; seconds.
double sevenZipTestSeconds(const std::string& archive) {
    std::string program = "7zz", test = "t", quiet = "-bso0", noProgress = "-bsp0";
    std::string path = archive;
    char* argv[] = {program.data(),    test.data(), quiet.data(),
                    noProgress.data(), path.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, "7zz", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "archive bench: 7zz t failed on %s\n", archive.c_str());
        std::exit(1);
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

void readEveryEntry(const std::string& archiveName, const std::vector<std::string>& order,
                    DbyteArrayPtr piece) {
    D7zipInputStream::openArchive(DString::fromUtf8(archiveName), u"");
    for (const std::string& name : order) {
        D7zipInputStreamPtr stream = D7zipInputStream::open(DString::fromUtf8(name));
        while (stream->readArray(piece, 0, piece->length()) > 0) {
        }
    }
    D7zipInputStream::closeArchive();
}

// Each iteration: one `7zz t` (outside the timed part), then one read of every entry.
void run(benchmark::State& state, const std::string& archive, const std::string& archiveName,
         const std::vector<std::string>& order, uint64_t totalBytes) {
    DbyteArrayPtr piece = dnew<DbyteArray>(64 * 1024);
    double best = 1e9;
    double bestSevenZip = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        bestSevenZip = std::min(bestSevenZip, sevenZipTestSeconds(archive));
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        readEveryEntry(archiveName, order, piece);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes));
    state.counters["7zz_t_ms"] = bestSevenZip * 1000;
    state.counters["best_ms"] = best * 1000;
    state.counters["ratio_to_7zz_t"] = best / bestSevenZip;
}

void run(benchmark::State& state, const std::vector<std::string>& order) {
    const Fixture& f = fixture();
    run(state, f.archive.string(), f.archiveName, order, f.totalBytes);
}

// The game's own data, in archive order.
void BM_GameDataReadEveryEntry(benchmark::State& state) {
    const benchdata::GameData& data = benchdata::gameData();
    run(state, data.archive.string(), data.archiveName, data.names, data.totalBytes);
}
BENCHMARK(BM_GameDataReadEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(7);

// The game's own data in shuffled order, against one pass in archive order in the same run:
// x_archive_order is what reading out of order costs over the decoding itself.
void BM_GameDataReadEveryEntryShuffled(benchmark::State& state) {
    const benchdata::GameData& data = benchdata::gameData();
    std::vector<std::string> order = data.names;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    DbyteArrayPtr piece = dnew<DbyteArray>(64 * 1024);
    double bestShuffled = 1e9;
    double bestOrdered = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        readEveryEntry(data.archiveName, order, piece);
        bestShuffled = std::min(bestShuffled, seconds(std::chrono::steady_clock::now() - start));
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        readEveryEntry(data.archiveName, data.names, piece);
        bestOrdered = std::min(bestOrdered, seconds(std::chrono::steady_clock::now() - start));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.totalBytes));
    state.counters["entries"] = static_cast<double>(order.size());
    state.counters["best_ms"] = bestShuffled * 1000;
    state.counters["archive_order_ms"] = bestOrdered * 1000;
    state.counters["x_archive_order"] = bestShuffled / bestOrdered;
}
BENCHMARK(BM_GameDataReadEveryEntryShuffled)->Unit(benchmark::kMillisecond)->Iterations(3);

// Archive order: one pass through the archive.
void BM_ArchiveReadEveryEntry(benchmark::State& state) { run(state, fixture().names); }
BENCHMARK(BM_ArchiveReadEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(7);

// Any order: an entry out of archive order is reached by a fresh pass.
void BM_ArchiveReadEveryEntryShuffled(benchmark::State& state) {
    std::vector<std::string> order = fixture().names;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    run(state, order);
}
BENCHMARK(BM_ArchiveReadEveryEntryShuffled)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
