#pragma once
// The yardstick of the benchmarks: a body's time over that of a memcpy of a given number of
// bytes, timed in the same run, so that the figures travel between machines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace benchratio {

using Clock = std::chrono::steady_clock;

// Seconds per call of f, over a batch of calls.
template <class F>
inline double batchSeconds(F&& f) {
    constexpr int kCalls = 32;
    Clock::time_point start = Clock::now();
    for (int k = 0; k < kCalls; ++k) {
        f();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / kCalls;
}

// Runs draw() as the benchmark's body, then reports it against memcpy of `bytes`: the best
// of alternating batches of each, so that both meet the same load of the machine.
template <class Draw>
inline void measure(benchmark::State& state, size_t bytes, Draw draw) {
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    double bestDraw = std::numeric_limits<double>::infinity();
    double bestCopy = bestDraw;
    for (int round = 0; round < 9; ++round) {
        bestDraw = std::min(bestDraw, batchSeconds(draw));
        bestCopy = std::min(bestCopy, batchSeconds([&] {
                                std::memcpy(to.data(), from.data(), bytes);
                                benchmark::DoNotOptimize(to.data());
                            }));
    }
    state.counters["x_memcpy"] = bestDraw / bestCopy;
}

}  // namespace benchratio
