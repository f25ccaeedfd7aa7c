// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/calc_unit.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;

namespace {

// Checks the log a chain keeps of its solve, the independence of copied chains, the default
// problem for a line count, and the scale chosen for a base. addInfo adds a line while processInfo
// is on, and once twenty are held each new line pushes out the oldest. The log tests write the
// call number as text, then compare the lines kept, copied into a plain vector, with the run of
// numbers that should be left.
std::vector<std::string> listed(const cu::TStepChain &chain) {
    return {chain.info.lines().begin(), chain.info.lines().end()};
}

// Both ends are included, and a first above last gives an empty list: the row without calls relies
// on this with numbers(1, 0).
std::vector<std::string> numbers(int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(std::to_string(i));
    return out;
}

struct RingCase {
    int calls;
    int held;
    // Number of the oldest call still held: 1 up to twenty calls, then calls - 19, so 25 calls
    // leave 6 to 25.
    int oldest;
};

// The TEST_F cases share this fixture but have no parameter, so they must not call GetParam().
class RingBuffer : public ::testing::TestWithParam<RingCase> {
  protected:
    // With the switch off addInfo would drop each line and the log would stay empty.
    RingBuffer() { chain.processInfo = true; }
    cu::TStepChain chain;
};

TEST_P(RingBuffer, KeepsTheNewestTwentyOldestFirst) {
    const RingCase c = GetParam();
    for (int i = 1; i <= c.calls; ++i) cu::addInfo(chain, std::to_string(i));
    EXPECT_EQ(chain.info.size(), c.held);
    EXPECT_EQ(listed(chain), numbers(c.oldest, c.calls));
}

// The counts sit on the edges: 20 just fills the log, 21 is the first to push a line out, and 40
// and 41 do the same one round later.
INSTANTIATE_TEST_SUITE_P(Calls, RingBuffer,
                         ::testing::Values(RingCase{0, 0, 1}, RingCase{3, 3, 1},
                                           RingCase{20, 20, 1}, RingCase{21, 20, 2},
                                           RingCase{25, 20, 6}, RingCase{40, 20, 21},
                                           RingCase{41, 20, 22}));

TEST_F(RingBuffer, EmptyLinesAreEntries) {
    cu::addInfo(chain, "");
    cu::addInfo(chain, "x");
    EXPECT_EQ(listed(chain), (std::vector<std::string>{"", "x"}));
}

TEST_F(RingBuffer, OffChangesNothing) {
    cu::addInfo(chain, "kept");
    chain.processInfo = false;
    cu::addInfo(chain, "dropped");
    EXPECT_EQ(listed(chain), (std::vector<std::string>{"kept"}));
}

// Twenty-five lines take the log past its first round before it is cleared, so a leftover start or
// count would show up in the line added next.
TEST_F(RingBuffer, ClearAfterWrapStartsAfresh) {
    for (int i = 1; i <= 25; ++i) cu::addInfo(chain, std::to_string(i));
    cu::clearInfo(chain);
    EXPECT_TRUE(chain.info.empty());
    EXPECT_EQ(listed(chain), std::vector<std::string>{});
    cu::addInfo(chain, "new");
    EXPECT_EQ(listed(chain), std::vector<std::string>{"new"});
}

// Two chains keep two logs: nothing one solve writes reaches the other.
TEST(ChainValue, ChainsShareNothing) {
    cu::TStepChain a;
    a.processInfo = true;
    // Copied after the switch is on but before a gets its line, its new length and its solve. Any
    // of these seen in b would have come through shared state.
    cu::TStepChain b = a;
    cu::addInfo(a, "only a");
    a.lineLen[2] = 12;
    cu::solveChain(a);
    EXPECT_EQ(listed(b), std::vector<std::string>{});
    EXPECT_EQ(b.lineLen[2], 10);
    EXPECT_FALSE(b.solved);
    EXPECT_EQ(b.vectors[1].x, 0);
}

// Defaults replace every length and load for the count asked for and keep the mode; a reset
// levels the supports again.
TEST(Defaults, ResetAndLoadDefaultsPerCount) {
    cu::TProblem problem = chains::makeProblem(true, 33, {1, 2, 3, 4}, {5, 6, 7}, 2.5);
    cu::resetBase(problem);
    EXPECT_EQ(problem.base, 20);
    EXPECT_EQ(problem.height, 0);
    cu::loadDefaults(problem, 3);
    EXPECT_EQ(problem, cu::TProblem{});

    cu::loadDefaults(problem, 4);
    // Four lines meet in three joints, hence three loads.
    EXPECT_EQ(problem.lineLen, (cu::TSeries<double>{8, 8, 8, 8}));
    EXPECT_EQ(problem.loads, (cu::TSeries<double>{1, 1, 1}));

    // Without loads the list has to end up empty, and the line count must still come out as 5.
    problem.loadsMode = false;
    cu::loadDefaults(problem, 5);
    EXPECT_EQ(problem.lineLen, (cu::TSeries<double>{6, 6, 6, 6, 6}));
    EXPECT_TRUE(problem.loads.empty());
    EXPECT_EQ(cu::lineCount(problem), 5);
}

struct BaseCase {
    double base;
    // 0 stands for no entry in the step table, so the index does not keep growing with the base:
    // 1000 has 9 and 1000.5 has 0, while the scale goes on from 50 to 100.
    std::uint8_t index;
    double scale;
};

class BaseScale : public ::testing::TestWithParam<BaseCase> {};

// A base on a limit still belongs to the smaller scale: 20 gives 1 and 20.1 gives 2. The rows fit
// the smallest 1-2-5 number not below base / 20, with 0.1 as the least: 5000 / 20 = 250 gives 500.
TEST_P(BaseScale, ScaleFollowsTheBase) {
    const BaseCase c = GetParam();
    EXPECT_EQ(cu::scaleIndex(c.base), c.index);
    EXPECT_EQ(cu::baseScale(c.base), c.scale);
}

// Above 1000 the step table has no scale, and the series goes on: 100, 200, 500, ...
INSTANTIATE_TEST_SUITE_P(Bases, BaseScale,
                         ::testing::Values(BaseCase{20.1, 5, 2}, BaseCase{19.9, 4, 1},
                                           BaseCase{27, 5, 2}, BaseCase{20, 4, 1},
                                           BaseCase{2, 1, 0.1}, BaseCase{0.1, 1, 0.1},
                                           BaseCase{4.01, 3, 0.5}, BaseCase{1000, 9, 50},
                                           BaseCase{1000.5, 0, 100}, BaseCase{5000, 0, 500},
                                           BaseCase{1e9, 0, 5e7}));

// A number of the series has to come back as the very same double, even 2e-7, and past 5 the next
// power of ten follows, so 7 gives 10. The first entry spells out std::pair because the type of
// the whole list is deduced from it.
TEST(Series, SmallestOneTwoFiveAtLeast) {
    for (const auto &[x, expected] : {std::pair{0.1, 0.1},
                                      {0.11, 0.2},
                                      {0.2, 0.2},
                                      {0.3, 0.5},
                                      {0.5, 0.5},
                                      {0.51, 1.0},
                                      {7.0, 10.0},
                                      {10.0, 10.0},
                                      {150.0, 200.0},
                                      {0.003, 0.005},
                                      {2e-7, 2e-7}})
        EXPECT_EQ(cu::seriesAtLeast(x), expected) << x;
}

}  // namespace
