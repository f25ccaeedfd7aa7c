#include "boxes.h"

namespace Unit1 {

using calc_unit::TFieldKind;

calc_unit::TField boxField(std::uint8_t box) {
    if (box == 1) return {TFieldKind::base, 0};
    if (box == 2) return {TFieldKind::delta, 0};
    if (box <= 6) return {TFieldKind::length, box - 2};
    return {TFieldKind::load, box - 6};
}

bool boxesShow(const calc_unit::TProblem &problem) {
    const int n = calc_unit::lineCount(problem);
    return (n == 3 || n == 4) && !calc_unit::statedByPositions(problem);
}

}  // namespace Unit1
