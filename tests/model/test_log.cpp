#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc_unit.h"

namespace cu = calc_unit;

namespace {

// The log as the results panel lists it, oldest first.
std::vector<std::string> listed() {
    std::vector<std::string> out;
    if (cu::infoWrapped)
        for (int i = cu::infoCount + 1; i <= cu::infoSize; ++i) out.push_back(cu::infoLines[i]);
    for (int i = 1; i <= cu::infoCount; ++i) out.push_back(cu::infoLines[i]);
    return out;
}

std::vector<std::string> numbers(int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(std::to_string(i));
    return out;
}

struct RingCase {
    int calls;
    bool wrapped;
    int count;
    int oldest;
};

class RingBuffer : public ::testing::TestWithParam<RingCase> {
  protected:
    void SetUp() override {
        cu::processInfo = true;
        cu::clearInfo();
    }
    void TearDown() override { cu::processInfo = false; }
};

TEST_P(RingBuffer, KeepsTheNewestTwentyOldestFirst) {
    const RingCase c = GetParam();
    for (int i = 1; i <= c.calls; ++i) cu::addInfo(std::to_string(i));
    EXPECT_EQ(cu::infoWrapped, c.wrapped);
    EXPECT_EQ(cu::infoCount, c.count);
    EXPECT_EQ(listed(), numbers(c.oldest, c.calls));
}

INSTANTIATE_TEST_SUITE_P(Calls, RingBuffer,
                         ::testing::Values(RingCase{0, false, 0, 1}, RingCase{3, false, 3, 1},
                                           RingCase{20, false, 20, 1}, RingCase{21, true, 1, 2},
                                           RingCase{25, true, 5, 6}, RingCase{40, true, 20, 21}));

TEST_F(RingBuffer, TwentyFirstEntryGoesToSlotOne) {
    for (int i = 1; i <= 21; ++i) cu::addInfo(std::to_string(i));
    EXPECT_EQ(cu::infoLines[1], "21");
    EXPECT_EQ(cu::infoLines[2], "2");
}

TEST_F(RingBuffer, EmptyLinesAreEntries) {
    cu::addInfo("");
    cu::addInfo("x");
    EXPECT_EQ(listed(), (std::vector<std::string>{"", "x"}));
}

TEST_F(RingBuffer, OffChangesNothing) {
    cu::addInfo("kept");
    cu::processInfo = false;
    cu::addInfo("dropped");
    EXPECT_EQ(cu::infoCount, 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"kept"}));
}

TEST_F(RingBuffer, ClearAfterWrapEmptiesEverything) {
    for (int i = 1; i <= 25; ++i) cu::addInfo(std::to_string(i));
    cu::clearInfo();
    EXPECT_EQ(cu::infoCount, 0);
    EXPECT_FALSE(cu::infoWrapped);
    for (int i = 1; i <= cu::infoSize; ++i) EXPECT_EQ(cu::infoLines[i], "") << i;
}

TEST(Defaults, ResetAndLoadDefaultsPerCount) {
    cu::lineLen = {0, 1, 2, 3, 4};
    cu::loads = {0, 5, 6, 7};
    cu::base = 33;
    cu::scale = 5;
    cu::lineCount = 3;
    cu::resetBase();
    cu::loadDefaults();
    EXPECT_EQ(cu::base, 20);
    EXPECT_EQ(cu::scale, 1);
    EXPECT_EQ(cu::basePx, 960);
    EXPECT_EQ(cu::lineLen, (std::array<double, 5>{0, 10, 10, 10, 4}));
    EXPECT_EQ(cu::loads, (std::array<double, 4>{0, 1, 1, 7}));

    cu::lineCount = 4;
    cu::loadDefaults();
    EXPECT_EQ(cu::lineLen, (std::array<double, 5>{0, 8, 8, 8, 8}));
    EXPECT_EQ(cu::loads, (std::array<double, 4>{0, 1, 1, 1}));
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
    cu::setBase(c.base);
    EXPECT_EQ(cu::base, c.base);
    EXPECT_EQ(cu::scale, c.scale);
    EXPECT_EQ(cu::basePx, c.px);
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
