// SPDX-License-Identifier: GPL-3.0-or-later
#include "components/kor7components.h"

#include <chrono>

#include "model/format.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

// Library code that leaves the upper halves of the AVX registers in use (the Qt GUI start-up
// does) makes every later SSE instruction pay a transition penalty, several times the cost of a
// whole solve; clearing them as the stopwatch starts keeps the timed code at its own speed.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void clearUpperVectorState() {
    __builtin_ia32_vzeroupper();
}

bool hasUpperVectorState() {
    return __builtin_cpu_supports("avx");
}
#else
void clearUpperVectorState() {}

bool hasUpperVectorState() {
    return false;
}
#endif

}  // namespace

std::uint32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

Tkor7Timer::Tkor7Timer(QObject *owner) : Tkor7Timer(&GetTickCount, &ReadCounter, owner) {}

Tkor7Timer::Tkor7Timer(TTickSource tick, TCounterSource counter, QObject *owner)
    : QObject(owner), FCounter(counter), FClearVectorState(hasUpperVectorState()) {
    const std::uint32_t t0 = tick();
    std::uint32_t t1 = tick();
    while (t1 == t0) t1 = tick();
    FStartCount = FCounter();
    std::uint32_t t2 = tick();
    while (static_cast<std::uint32_t>(t2 - t1) < 500) t2 = tick();
    FStopCount = FCounter();
    const std::uint32_t ms = t2 - t1;
    FTicksPerMicrosecond = static_cast<double>(FStopCount - FStartCount) / ms * 0.001;
}

std::int64_t Tkor7Timer::ReadCounter() {
#if defined(__x86_64__)
    return static_cast<std::int64_t>(__rdtsc());
#else
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
#endif
}

void Tkor7Timer::Start() {
    if (FClearVectorState) clearUpperVectorState();
    FStartCount = FCounter();
}

void Tkor7Timer::Stop() {
    FStopCount = FCounter();
}

double Tkor7Timer::Elapsed() const {
    // A counter that did not advance during the calibration gives no rate; every span then reads
    // 0 rather than an infinity or NaN that the panel could not write.
    if (FTicksPerMicrosecond <= 0) return 0;
    return static_cast<double>(FStopCount - FStartCount) / FTicksPerMicrosecond;
}

QString Tkor7Timer::ElapsedText() const {
    return QString::fromStdString(calc_unit::elapsedText(Elapsed()));
}
