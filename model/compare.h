// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "model/problem.h"
#include "model/statics.h"

// The forces of a live chain beside those of a chain kept to compare with.
namespace calc_unit {

/// One force of both chains: its name ("T2", "H"), its value in each as text, and the change
/// from the kept one to the live one; an empty text where a chain has no such value.
struct TForceChange {
    std::string name;
    std::string live;
    std::string kept;
    std::string change;
};

/// The member forces, H, V1 and V2 of both chains, a row for every member either has; no rows
/// when neither has a shape with bounded forces.
std::vector<TForceChange> forceChanges(const TEquilibrium &live, const TEquilibrium &kept);

}  // namespace calc_unit
