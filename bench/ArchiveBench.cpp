// Reading the resource archive: every entry of a game-sized archive (300
// entries, a few MB), set against `7zz t` on the same file, timed in the same
// run; ratio_to_7zz_t compares the best times of both. The goal is a ratio of
// at most 1.5 in archive order.

#include <benchmark/benchmark.h>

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

// The best of a few runs of `7zz t`, in seconds.
double sevenZipTestSeconds(const Fixture& f) {
    const std::string command = "7zz t -bso0 -bsp0 '" + f.archive.string() + "'";
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) std::exit(1);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    return best;
}

void readEveryEntry(const Fixture& f, const std::vector<std::string>& order, DbyteArrayPtr piece) {
    D7zipInputStream::openArchive(DString::fromUtf8(f.archiveName), u"");
    for (const std::string& name : order) {
        D7zipInputStreamPtr stream = D7zipInputStream::open(DString::fromUtf8(name));
        while (stream->readArray(piece, 0, piece->length()) > 0) {
        }
    }
    D7zipInputStream::closeArchive();
}

void run(benchmark::State& state, const std::vector<std::string>& order) {
    Fixture& f = fixture();
    const double sevenZip = sevenZipTestSeconds(f);
    DbyteArrayPtr piece = dnew<DbyteArray>(64 * 1024);
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        readEveryEntry(f, order, piece);
        best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
    state.counters["7zz_t_ms"] = sevenZip * 1000;
    state.counters["best_ms"] = best * 1000;
    state.counters["ratio_to_7zz_t"] = best / sevenZip;
}

// Archive order: one pass through the archive.
void BM_ArchiveReadEveryEntry(benchmark::State& state) { run(state, fixture().names); }
BENCHMARK(BM_ArchiveReadEveryEntry)->Unit(benchmark::kMillisecond)->Iterations(5);

// Any order: an entry out of archive order is reached by a fresh pass.
void BM_ArchiveReadEveryEntryShuffled(benchmark::State& state) {
    std::vector<std::string> order = fixture().names;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    run(state, order);
}
BENCHMARK(BM_ArchiveReadEveryEntryShuffled)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
