// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

/// Milliseconds since an arbitrary start, as an unsigned 32-bit count that wraps.
std::uint32_t GetTickCount();

/// Stopwatch over the processor's cycle counter, calibrated once against GetTickCount.
class Tkor7Timer : public QObject {
    Q_OBJECT
  public:
    /// A millisecond tick count that wraps at 2^32.
    using TTickSource = std::uint32_t (*)();
    /// A 64-bit count that never decreases and runs at a constant rate.
    using TCounterSource = std::int64_t (*)();

    /// Calibrates the counter's rate; busy for a little over 500 ms.
    explicit Tkor7Timer(QObject *owner = nullptr);
    /// Calibrates counter against tick and keeps reading counter; lets tests drive both clocks.
    Tkor7Timer(TTickSource tick, TCounterSource counter, QObject *owner = nullptr);

    /// The time-stamp counter (x86-64) or a monotonic nanosecond clock elsewhere.
    static std::int64_t ReadCounter();
    /// Takes the start reading, after clearing vector state that would slow the timed code.
    void Start();
    /// Takes the stop reading.
    void Stop();
    /// Microseconds between the last start and stop readings (0 when no rate was measured).
    double Elapsed() const;
    /// Elapsed formatted "#####0.0###".
    QString ElapsedText() const;

  private:
    double FTicksPerMicrosecond = 0;
    std::int64_t FStartCount = 0;
    std::int64_t FStopCount = 0;
    TCounterSource FCounter;
    /// The processor has AVX registers whose upper halves Start clears.
    bool FClearVectorState;
};
