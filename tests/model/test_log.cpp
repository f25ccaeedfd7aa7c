#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_unit.h"

namespace cu = calc_unit;

namespace {

std::vector<std::string> listed(const cu::TChain &chain) {
    return {chain.info.lines().begin(), chain.info.lines().end()};
}

std::vector<std::string> numbers(int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(std::to_string(i));
    return out;
}

struct RingCase {
    int calls;
    int held;
    int oldest;
};

class RingBuffer : public ::testing::TestWithParam<RingCase> {
  protected:
    RingBuffer() { chain.processInfo = true; }
    cu::TChain chain;
};

TEST_P(RingBuffer, KeepsTheNewestTwentyOldestFirst) {
    const RingCase c = GetParam();
    for (int i = 1; i <= c.calls; ++i) cu::addInfo(chain, std::to_string(i));
    EXPECT_EQ(chain.info.size(), c.held);
    EXPECT_EQ(listed(chain), numbers(c.oldest, c.calls));
}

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
    cu::TChain a;
    a.processInfo = true;
    cu::TChain b = a;
    cu::addInfo(a, "only a");
    a.lineLen[2] = 12;
    cu::solveChain(a);
    EXPECT_EQ(listed(b), std::vector<std::string>{});
    EXPECT_EQ(b.lineLen[2], 10);
    EXPECT_FALSE(b.solved);
    EXPECT_EQ(b.vectors[1].x, 0);
}

TEST(Defaults, ResetAndLoadDefaultsPerCount) {
    cu::TChain chain;
    chain.lineLen = {0, 1, 2, 3, 4};
    chain.loads = {0, 5, 6, 7};
    chain.base = 33;
    chain.scale = 5;
    chain.lineCount = 3;
    cu::resetBase(chain);
    cu::loadDefaults(chain);
    EXPECT_EQ(chain.base, 20);
    EXPECT_EQ(chain.scale, 1);
    EXPECT_EQ(chain.basePx, 960);
    EXPECT_EQ(chain.lineLen, (std::array<double, 5>{0, 10, 10, 10, 4}));
    EXPECT_EQ(chain.loads, (std::array<double, 4>{0, 1, 1, 7}));

    chain.lineCount = 4;
    cu::loadDefaults(chain);
    EXPECT_EQ(chain.lineLen, (std::array<double, 5>{0, 8, 8, 8, 8}));
    EXPECT_EQ(chain.loads, (std::array<double, 4>{0, 1, 1, 1}));
}

struct BaseCase {
    double base;
    std::uint8_t index;
    double scale;
    std::uint16_t px;
};

class BaseUpdate : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseUpdate, ScaleAndPixelsFollowTheBase) {
    const BaseCase c = GetParam();
    EXPECT_EQ(cu::scaleIndex(c.base), c.index);
    cu::TChain chain;
    cu::setBase(chain, c.base);
    EXPECT_EQ(chain.base, c.base);
    EXPECT_EQ(chain.scale, c.scale);
    EXPECT_EQ(chain.basePx, c.px);
}

// Above 1000 the scale holds at 50 and the pixel count saturates instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Bases, BaseUpdate,
                         ::testing::Values(BaseCase{20.1, 5, 2, 482}, BaseCase{19.9, 4, 1, 955},
                                           BaseCase{27, 5, 2, 648}, BaseCase{20, 4, 1, 960},
                                           BaseCase{2, 1, 0.1, 960}, BaseCase{0.1, 1, 0.1, 48},
                                           BaseCase{4.01, 3, 0.5, 385}, BaseCase{1000, 9, 50, 960},
                                           BaseCase{1000.5, 0, 50, 960},
                                           BaseCase{1e9, 0, 50, 65535}));

}  // namespace
