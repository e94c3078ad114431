// Figures the benchmarks print beside their times: the peak resident memory of the run, and the
// growth of a time from one size of a family to the next.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>

inline double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Seconds per iteration as a counter, and their ratio to those of the family's next smaller size
// ("growth"; 10 for a linear cost over sizes ten apart).
inline void reportGrowth(benchmark::State& state, const std::string& family, double seconds)
{
    static std::map<std::string, std::map<std::int64_t, double>> measured;
    auto& sizes = measured[family];
    sizes[state.range(0)] = seconds;
    state.counters["seconds"] = seconds;
    const auto current = sizes.find(state.range(0));
    if (current != sizes.begin() && std::prev(current)->second > 0.0)
        state.counters["growth"] = seconds / std::prev(current)->second;
}
