// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "components/kor7components.h"
#include "window/Unit1.h"

/// A millisecond count that advances at every reading: a stopwatch calibrated against it is
/// ready at once, where the program's own waits half a second.
inline std::uint32_t hurriedTicks() {
    thread_local std::uint32_t ticks = 0;
    return ++ticks;
}

/// A window whose stopwatch is ready at once, for the tests.
inline Unit1::TForm1 *quickForm() {
    return new Unit1::TForm1(new Tkor7Timer(&hurriedTicks, &Tkor7Timer::ReadCounter));
}
