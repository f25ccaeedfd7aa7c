// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/calc_unit.h"
#include "model/catenary.h"
#include "model/positions.h"
#include "model/solved_chain.h"
#include "model/statics.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;

namespace {

/// A watch that notes, as it is stopped, whether the exact solve has already filled eq.
struct WatchOnEq {
    const cu::TEquilibrium *eq = nullptr;
    int starts = 0;
    int stops = 0;
    bool exactTimed = false;
    void Start() { ++starts; }
    void Stop() {
        ++stops;
        exactTimed = cu::hasShape(*eq);
    }
};

struct TimedCase {
    const char *name;
    cu::TProblem problem;
    /// The caller asks for the exact equilibrium beside the step solver's.
    bool exact;
    /// The watch times the exact solve.
    bool exactTimed;
    /// eq holds the exact equilibrium afterwards.
    bool solved;
};

class SolveTimed : public ::testing::TestWithParam<TimedCase> {};

// The time is of the solve the panel shows: the step solver's where it runs, with the exact
// solve beside it after the watch; the exact one where the step solver does not run.
TEST_P(SolveTimed, TimesTheSolveThePanelShows) {
    const TimedCase &c = GetParam();
    cu::TStepResult step;
    cu::TEquilibrium eq;
    WatchOnEq watch{&eq};
    cu::solveTimed(c.problem, false, c.exact, step, eq, watch);
    EXPECT_EQ(watch.starts, 1);
    EXPECT_EQ(watch.stops, 1);
    EXPECT_EQ(watch.exactTimed, c.exactTimed);
    EXPECT_EQ(cu::hasShape(eq), c.solved);
    EXPECT_EQ(step.ran, cu::stepSolverRuns(c.problem));
    if (c.solved) {
        const cu::TEquilibrium fresh = cu::trueEquilibrium(c.problem);
        EXPECT_EQ(eq.status, fresh.status);
        EXPECT_EQ(eq.H, fresh.H);
    }
}

const cu::TProblem stepped = chains::makeProblem(true, 20, {10, 10, 10}, {1, 1});
const cu::TProblem highSupport = chains::makeProblem(true, 20, {10, 10, 10}, {1, 1}, 3);
const cu::TProblem fiveBars = chains::makeProblem(false, 20, {5, 5, 5, 5, 5});

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveTimed,
    ::testing::Values(TimedCase{"stepAlone", stepped, false, false, false},
                      TimedCase{"stepWithExactAfter", stepped, true, false, true},
                      TimedCase{"exactWhereNoStep", highSupport, false, true, true},
                      TimedCase{"exactOfFiveBars", fiveBars, true, true, true}),
    [](const auto &p) { return std::string(p.param.name); });

// A statement by load positions hangs as long a catenary as the lengths it comes to.
TEST(ChainCatenary, PositionsAsLongAsTheirLengths) {
    cu::TProblem byPositions = chains::makeProblem(true, 12, {}, {6, 6}, -3);
    byPositions.positions = {4, 8};
    byPositions.fact = cu::TFact{cu::TFactKind::depth, 1, 4};
    const std::optional<cu::TProblem> byLengths = cu::lengthsStated(byPositions);
    ASSERT_TRUE(byLengths);
    const auto curve = cu::chainCatenary(byPositions);
    const auto same = cu::chainCatenary(*byLengths);
    ASSERT_TRUE(curve && same);
    EXPECT_EQ(curve->parameter, same->parameter);
    EXPECT_EQ(curve->lowest.x, same->lowest.x);
    // A chain no longer than its span has none.
    EXPECT_FALSE(cu::chainCatenary(chains::makeProblem(true, 20, {10, 10}, {1})));
}

}  // namespace
