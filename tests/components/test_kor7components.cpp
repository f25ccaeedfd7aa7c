// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "components/kor7components.h"

namespace {

// A fake machine: every tick read advances the clock by one millisecond, and the counter
// runs at a fixed rate of that clock unless a test pins it.
std::int64_t fakeMs = 0;
std::int64_t countsPerMs = 0;
bool counterPinned = false;
std::int64_t pinnedCount = 0;

std::uint32_t fakeTick() {
    return static_cast<std::uint32_t>(fakeMs++);
}
std::int64_t fakeCounter() {
    return counterPinned ? pinnedCount : fakeMs * countsPerMs;
}

/// Counts per microsecond of the fake counter after each calibration.
constexpr double fakeRate = 100000;

class FakeClockTimer : public ::testing::Test {
  protected:
    void SetUp() override {
        fakeMs = 0xFFFFFF00;  // the tick count wraps during the calibration
        countsPerMs = static_cast<std::int64_t>(fakeRate * 1000);
        counterPinned = false;
    }
    void pin(std::int64_t count) {
        counterPinned = true;
        pinnedCount = count;
    }
};

TEST_F(FakeClockTimer, CalibrationAcrossTickWrapReportsHalfASecond) {
    Tkor7Timer timer(&fakeTick, &fakeCounter);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 500000.0);
    EXPECT_EQ(timer.ElapsedText(), QStringLiteral("500000.0"));
}

TEST_F(FakeClockTimer, StartStopSpans) {
    Tkor7Timer timer(&fakeTick, &fakeCounter);
    pin(1000000);
    timer.Start();
    pin(1250000);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 2.5);
    // Read between a new Start and its Stop: the old stop reading minus the new start reading.
    pin(2000000);
    timer.Start();
    EXPECT_DOUBLE_EQ(timer.Elapsed(), -7.5);
    EXPECT_EQ(timer.ElapsedText(), QStringLiteral("-7.5"));
    // A Stop without a new Start measures from the last start reading.
    pin(2300000);
    timer.Stop();
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 3.0);
    EXPECT_EQ(timer.ElapsedText(), QStringLiteral("3.0"));
}

TEST_F(FakeClockTimer, CounterThatNeverMovedReadsZero) {
    pin(42);
    Tkor7Timer timer(&fakeTick, &fakeCounter);
    EXPECT_EQ(timer.Elapsed(), 0.0);
    pin(1000);
    timer.Stop();
    EXPECT_EQ(timer.Elapsed(), 0.0);
    EXPECT_EQ(timer.ElapsedText(), QStringLiteral("0.0"));
}

struct TextCase {
    std::int64_t counts;
    const char *text;
};

class ElapsedTextTable : public FakeClockTimer, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ElapsedTextTable, WritesMask) {
    Tkor7Timer timer(&fakeTick, &fakeCounter);
    pin(0);
    timer.Start();
    pin(GetParam().counts);
    timer.Stop();
    EXPECT_EQ(timer.ElapsedText().toStdString(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Masks, ElapsedTextTable,
                         ::testing::Values(TextCase{300000, "3.0"}, TextCase{25000, "0.25"},
                                           TextCase{7500000, "75.0"},
                                           TextCase{123456712345, "1234567.1235"},
                                           TextCase{5, "0.0001"}, TextCase{0, "0.0"}));

TEST(RealTimer, CalibratesAgainstTheTickCount) {
    Tkor7Timer timer;
    EXPECT_GE(timer.Elapsed(), 500000.0 - 1e-6);
    timer.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    timer.Stop();
    // A lower bound only: the sleep lasts at least 50 ms, the calibration is within a few ticks.
    EXPECT_GT(timer.Elapsed(), 45000.0);
}

}  // namespace
