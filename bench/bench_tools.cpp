#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "solve_line.h"
#include "stopwatch.h"

namespace {

/// A number with one decimal, as a teacher types it.
std::string tenths(double value) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << value;
    return text.str();
}

/// Worksheet chains with forces=on, as a teacher's answer keys hold them: bases 5 to 50, lengths
/// 0.3 to 1 of the base with the chain a little longer than it, loads 0.1 to 5, bars and lines,
/// three and four segments; a fixed seed, so that every run solves the same lines.
std::string worksheet(int count) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0, 1);
    std::string lines;
    for (int made = 0; made < count;) {
        const bool bars = unit(rng) < 0.5;
        const int n = unit(rng) < 0.5 ? 3 : 4;
        const double base = std::round(50 + 450 * unit(rng)) / 10;
        std::string lengths;
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            const double length = std::round(base * (3 + 7 * unit(rng))) / 10;
            sum += length;
            if (k > 0) lengths.push_back(',');
            lengths.append(tenths(length));
        }
        if (sum < 1.02 * base) continue;
        std::string line = std::string(bars ? "mode=bars" : "mode=loads") +
                           " base=" + tenths(base) + " lengths=" + lengths;
        if (!bars) {
            line += " loads=";
            for (int j = 0; j + 1 < n; ++j) {
                if (j > 0) line.push_back(',');
                line.append(tenths(std::round(1 + 49 * unit(rng)) / 10));
            }
        }
        lines += line + " forces=on\n";
        ++made;
    }
    return lines;
}

// The batch tool answering answer-key lines with the true equilibrium, as JSON; goal: at least
// 15,000 lines a second.
void BM_tool_forces(benchmark::State &state) {
    constexpr int lineCount = 2000;
    const std::string input = worksheet(lineCount);
    solve_tool::TStopwatch stopwatch;
    for (auto _ : state) {
        std::istringstream in(input);
        std::ostringstream out;
        benchmark::DoNotOptimize(solve_tool::solveStream(in, out, stopwatch));
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * lineCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_tool_forces)->Unit(benchmark::kMillisecond);

}  // namespace
