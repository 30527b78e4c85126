// Text building and hashing sit under every table lookup and every label; the text tables
// are read at start-up and on every change of language. Each case reports its time over
// that of a plain standard-library yardstick doing the same job in the same run (x_std):
// appends to a std::u16string, std::hash of the same text, and for the loader a plain
// split of the same table into a std::unordered_map.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BenchRatio.h"
#include "GameData.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/StringManager.h"
#include "kvt/io/D7zipInputStream.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/io/DInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"
#include "kvt/lang/DbyteArray.h"

using namespace kvt::lang;

namespace {

template <class Ours, class Yardstick>
void measure(benchmark::State& state, Ours ours, Yardstick yardstick) {
    for (auto _ : state) ours();
    state.counters["x_std"] = benchratio::bestRatio(ours, yardstick);
}

void BM_StringBufferAppendChar(benchmark::State& state) {
    measure(
        state,
        [] {
            DStringBufferPtr buffer = dnew<DStringBuffer>();
            for (int i = 0; i < 1000; ++i) buffer->appendChar(u'a');
            benchmark::DoNotOptimize(buffer->length());
        },
        [] {
            std::u16string buffer;
            for (int i = 0; i < 1000; ++i) buffer += u'a';
            benchmark::DoNotOptimize(buffer.size());
        });
}
BENCHMARK(BM_StringBufferAppendChar);

// A new string each time, so that no cached hash is read.
void BM_StringHashUncached(benchmark::State& state) {
    const std::u16string text(256, u'x');
    measure(
        state,
        [&] {
            DStringPtr string = dnew<DString>(std::u16string_view(text));
            benchmark::DoNotOptimize(string->hashCode());
        },
        [&] {
            std::u16string copy(text);
            benchmark::DoNotOptimize(std::hash<std::u16string>{}(copy));
        });
}
BENCHMARK(BM_StringHashUncached);

// The game's Russian quiz texts (UTF records: a 16-bit big-endian length, then the bytes),
// from memory, so that the archive's unpacking is not part of the figure.
std::vector<uint8_t> quizTexts() {
    benchdata::gameData().open();
    kvt::io::D7zipInputStreamPtr entry =
        kvt::io::D7zipInputStream::open(DStringPtr(u"quiz_texts_ru.dat"));
    std::vector<uint8_t> bytes;
    for (int32_t b = entry->available() > 0 ? entry->read() : -1; b >= 0;
         b = entry->available() > 0 ? entry->read() : -1) {
        bytes.push_back(static_cast<uint8_t>(b));
    }
    kvt::io::D7zipInputStream::closeArchive();
    return bytes;
}

// The yardstick: every record split at its first '=' into a map of byte strings.
std::unordered_map<std::string, std::string> plainSplit(const std::vector<uint8_t>& bytes) {
    std::unordered_map<std::string, std::string> table;
    size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const size_t length = size_t{bytes[at]} << 8 | bytes[at + 1];
        at += 2;
        if (at + length > bytes.size()) break;
        std::string_view line(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        if (line.starts_with("//")) continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        table[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
    return table;
}

void BM_TextTableLoadQuizTextsRu(benchmark::State& state) {
    const std::vector<uint8_t> bytes = quizTexts();
    if (plainSplit(bytes).size() < 100) {
        state.SkipWithError("quiz_texts_ru.dat holds too few texts to measure");
        return;
    }
    DbyteArrayPtr array = dnew<DbyteArray>(static_cast<int32_t>(bytes.size()));
    std::memcpy(array->data(), bytes.data(), bytes.size());
    gamelib::ResourceLookup::Opener replaced =
        gamelib::ResourceLookup::setOpener([array](DStringPtr) -> kvt::io::DInputStreamPtr {
            return dnew<kvt::io::DByteArrayInputStream>(array);
        });
    measure(
        state,
        [] {
            auto table = dnew<gamelib::StringManager>();
            table->load(DStringPtr(u"/quiz_texts_ru.dat"), true, true);
            benchmark::DoNotOptimize(table.get());
        },
        [&bytes] {
            auto table = plainSplit(bytes);
            benchmark::DoNotOptimize(table.size());
        });
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
    gamelib::ResourceLookup::setOpener(std::move(replaced));
}
BENCHMARK(BM_TextTableLoadQuizTextsRu);

}  // namespace
