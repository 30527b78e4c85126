// The yardstick of the game's CPU on a menu: the host loop's own rule with nothing else in it
// (passes that do no work, the 1 ms sleep every 100 passes, through the game's own sleep),
// run for a number of seconds. Prints the process's CPU as a percentage of one core and the
// sleeps a second: what any program that keeps that rule costs on this machine.
//
//     mundoro_idle_loop [SECONDS]

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/Clock.h"

namespace {

constexpr int kPassesPerSleep = 100;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (!(seconds > 0 && seconds <= 600)) {
        std::fprintf(stderr, "usage: mundoro_idle_loop [SECONDS: more than 0, at most 600]\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const double cpu0 = cpuSeconds();
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    int64_t sleeps = 0;
    volatile int32_t passCounter = 0;  // the passes must not fold away
    while (Clock::now() < end) {
        for (int pass = 0; pass < kPassesPerSleep; ++pass) passCounter = passCounter + 1;
        platform::sleepMillis(1);
        passCounter = 0;
        ++sleeps;
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("idle loop: %.2f %% of a core, %.0f sleeps a second\n",
                100.0 * (cpuSeconds() - cpu0) / took, static_cast<double>(sleeps) / took);
    return 0;
}
