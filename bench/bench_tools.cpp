// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>

#include "tools/solve_line.h"
#include "tools/stopwatch.h"

namespace {

/// A number with one decimal, as a teacher types it.
std::string tenths(double value) {
    std::ostringstream text;
    text.precision(1);
    text << std::fixed << value;
    return text.str();
}

/// The end of an output stream that keeps only the count of the bytes written through its fixed
/// buffer, so that a benchmark measures the writer and not where the bytes go.
class TCountingBuffer : public std::streambuf {
  public:
    TCountingBuffer() { restart(); }
    std::size_t count() const { return counted_ + static_cast<std::size_t>(pptr() - pbase()); }

  protected:
    int_type overflow(int_type c) override {
        restart();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override {
        restart();
        return 0;
    }

  private:
    void restart() {
        counted_ += static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    std::array<char, 65536> buffer_{};
    std::size_t counted_ = 0;
};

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
// 30,000 lines a second. The answers are counted, not kept: a string holding the megabytes of a
// run would measure its own growth, a copy of all it holds each time it doubles.
void BM_tool_forces(benchmark::State &state) {
    constexpr int lineCount = 2000;
    const std::string input = worksheet(lineCount);
    solve_tool::TStopwatch stopwatch;
    for (auto _ : state) {
        std::istringstream in(input);
        TCountingBuffer counted;
        std::ostream out(&counted);
        benchmark::DoNotOptimize(solve_tool::solveStream(in, out, stopwatch));
        benchmark::DoNotOptimize(counted.count());
    }
    state.counters["lines_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * lineCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_tool_forces)->Unit(benchmark::kMillisecond);

}  // namespace
