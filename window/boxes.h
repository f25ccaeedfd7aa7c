// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "model/store.h"

// The nine value boxes along the top of the window, in the order of calc_unit::valueBoxes.
namespace Unit1 {

/// Number of value boxes: boxes 1..boxCount.
inline constexpr std::uint8_t boxCount = 9;

/// The value box i, 1..9, steps and shows.
calc_unit::TField boxField(std::uint8_t box);

/// The box of field, 1..9; 0 for a field no box shows.
std::uint8_t boxOf(calc_unit::TField field);

}  // namespace Unit1
