// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/stopwatch.h"

#include <chrono>

#include "model/format.h"

namespace solve_tool {

namespace {

/// Nanoseconds in a microsecond.
constexpr double nanosecondsPerMicrosecond = 1000;

}  // namespace

std::int64_t steadyNanoseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The clock's tick period is the library's choice; the cast fixes the unit Elapsed relies on.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

double TStopwatch::Elapsed() const {
    // Subtracting as integers first keeps a short span exact however large the readings: 5000 and
    // 7500 give 2.5.
    return static_cast<double>(FStop - FStart) / nanosecondsPerMicrosecond;
}

QString TStopwatch::ElapsedText() const {
    return QString::fromStdString(calc_unit::elapsedText(Elapsed()));
}

}  // namespace solve_tool
