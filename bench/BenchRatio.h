#pragma once
// Figures that travel between machines: each benchmark reports its time over that of a
// yardstick timed in the same run, in alternating batches, so that both meet the same load
// of the machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace benchratio {

// Seconds per call of f, over a batch of calls.
template <class F>
double batchSeconds(F&& f, int calls = 32) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    for (int k = 0; k < calls; ++k) {
        f();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// The best batch time of ours over the best of the yardstick, batches taken in turn.
template <class Ours, class Yardstick>
double bestRatio(Ours&& ours, Yardstick&& yardstick, int rounds = 9, int calls = 32) {
    double bestOurs = std::numeric_limits<double>::infinity();
    double bestYardstick = bestOurs;
    for (int round = 0; round < rounds; ++round) {
        bestOurs = std::min(bestOurs, batchSeconds(ours, calls));
        bestYardstick = std::min(bestYardstick, batchSeconds(yardstick, calls));
    }
    return bestOurs / bestYardstick;
}

// Runs draw() as the benchmark's body, then reports it against memcpy of `bytes` as the
// counter x_memcpy.
template <class Draw>
void measure(benchmark::State& state, size_t bytes, Draw draw) {
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    state.counters["x_memcpy"] = bestRatio(draw, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    });
}

}  // namespace benchratio
