// Text building and hashing sit under every table lookup and every label.

#include <benchmark/benchmark.h>

#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"

using namespace kvt::lang;

static void BM_StringBufferAppendChar(benchmark::State& state) {
    for (auto _ : state) {
        DStringBufferPtr buffer = dnew<DStringBuffer>();
        for (int i = 0; i < 1000; ++i) buffer->appendChar(u'a');
        benchmark::DoNotOptimize(buffer->length());
    }
}
BENCHMARK(BM_StringBufferAppendChar);

static void BM_StringHashUncached(benchmark::State& state) {
    std::u16string text(256, u'x');
    for (auto _ : state) {
        DStringPtr string = dnew<DString>(std::u16string_view(text));
        benchmark::DoNotOptimize(string->hashCode());
    }
}
BENCHMARK(BM_StringHashUncached);
