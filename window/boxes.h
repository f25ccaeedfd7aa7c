#pragma once

#include <cstdint>

#include "problem.h"
#include "stepping.h"

// The nine value boxes along the top of the window: which value each shows and steps, and which
// problems they describe.
namespace Unit1 {

/// Number of value boxes: boxes 1..boxCount.
inline constexpr std::uint8_t boxCount = 9;

/// The value box i, 1..9, steps and shows: base, step, four lengths, three loads.
calc_unit::TField boxField(std::uint8_t box);

/// The value boxes describe three or four segments stated by their lengths, at any height.
bool boxesShow(const calc_unit::TProblem &problem);

}  // namespace Unit1
