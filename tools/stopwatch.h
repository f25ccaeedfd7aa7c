// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace solve_tool {

/// A clock that never goes back, read in nanoseconds.
using TNanosecondClock = std::int64_t (*)();

/// std::chrono::steady_clock's reading in nanoseconds.
std::int64_t steadyNanoseconds();

// The tool starts often and solves a few chains each time, so its stopwatch reads a monotonic
// clock that needs no calibration; the window keeps its calibrated one.
/// Times one span at a time between Start and Stop.
class TStopwatch {
  public:
    /// A stopwatch reading clock; tests pass one that steps by fixed amounts.
    explicit TStopwatch(TNanosecondClock clock = &steadyNanoseconds) : FClock(clock) {}

    /// Takes the start reading.
    void Start() { FStart = FClock(); }
    /// Takes the stop reading.
    void Stop() { FStop = FClock(); }
    /// Microseconds between the last start and stop readings.
    double Elapsed() const;
    /// Elapsed as the results panel writes it.
    QString ElapsedText() const;

  private:
    TNanosecondClock FClock;
    std::int64_t FStart = 0;
    std::int64_t FStop = 0;
};

}  // namespace solve_tool
