// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/compare.h"

#include <algorithm>
#include <cmath>

#include "model/words.h"

namespace calc_unit {

namespace {

/// The forces of eq that have a value: none without a shape, or where they are unbounded.
bool bounded(const TEquilibrium &eq) {
    return hasShape(eq) && eq.status != TEquilibriumStatus::taut;
}

// A side counts as missing when its flag is off or its value is not finite, and its text then
// stays empty. The change is worked out from the numbers, not from the two texts: live 5 and kept
// 3 give forceText(2) with "+" put before it. A fall gets no prefix here.
TForceChange changeOf(std::string name, bool hasLive, double live, bool hasKept, double kept) {
    TForceChange row{std::move(name), {}, {}, {}};
    if (hasLive && std::isfinite(live)) row.live = forceText(live);
    if (hasKept && std::isfinite(kept)) row.kept = forceText(kept);
    if (!row.live.empty() && !row.kept.empty()) {
        const double change = live - kept;
        row.change = (change > 0 ? "+" : "") + forceText(change);
    }
    return row;
}

}  // namespace

std::vector<TForceChange> forceChanges(const TEquilibrium &live, const TEquilibrium &kept) {
    std::vector<TForceChange> rows;
    const bool hasLive = bounded(live);
    const bool hasKept = bounded(kept);
    if (!hasLive && !hasKept) return rows;
    // A side without bounded forces counts as 0 members. With 4 live and 3 kept, row T4 has a live
    // text only.
    const int members = std::max(hasLive ? live.lineCount : 0, hasKept ? kept.lineCount : 0);
    // Members are numbered from 1. Arguments are evaluated before changeOf sees the flag, so each
    // index needs its own guard.
    for (int k = 1; k <= members; ++k)
        rows.push_back(changeOf("T" + std::to_string(k), hasLive && k <= live.lineCount,
                                hasLive && k <= live.lineCount ? live.tensions[k] : 0,
                                hasKept && k <= kept.lineCount,
                                hasKept && k <= kept.lineCount ? kept.tensions[k] : 0));
    rows.push_back(changeOf("H", hasLive, live.H, hasKept, kept.H));
    rows.push_back(changeOf("V1", hasLive, live.V1, hasKept, kept.V1));
    rows.push_back(changeOf("V2", hasLive, live.V2, hasKept, kept.V2));
    return rows;
}

}  // namespace calc_unit
