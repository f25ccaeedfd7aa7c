// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/boxes.h"

#include <algorithm>

namespace Unit1 {

calc_unit::TField boxField(std::uint8_t box) {
    // Boxes count from 1, entries from 0; boxOf's 0 must be ruled out before calling.
    return calc_unit::valueBoxes[box - 1];
}

std::uint8_t boxOf(calc_unit::TField field) {
    const auto &boxes = calc_unit::valueBoxes;
    const auto at = std::find(boxes.begin(), boxes.end(), field);
    // A match at index 0 gives 1, so 0 stays free for no match.
    return at == boxes.end() ? 0 : static_cast<std::uint8_t>(at - boxes.begin() + 1);
}

}  // namespace Unit1
