#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>

#include "model/calc_unit.h"
#include "model/format.h"

namespace cu = calc_unit;

namespace {

struct MaskCase {
    const char *mask;
    double value;
    const char *text;
};

class FormatFloat : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FormatFloat, RoundsToTheLastShownPlace) {
    const MaskCase c = GetParam();
    EXPECT_EQ(cu::formatFloat(c.mask, c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    ValueBoxes, FormatFloat,
    ::testing::Values(MaskCase{"#0.#", 20, "20"}, MaskCase{"#0.#", 7.5, "7.5"},
                      MaskCase{"#0.#", 0.1, "0.1"}, MaskCase{"#0.#", 0.05, "0.1"},
                      MaskCase{"#0.#", 0.04, "0"}, MaskCase{"#0.#", 19.96, "20"},
                      MaskCase{"#0.#", 1000, "1000"}, MaskCase{"#0.#", 0.3 * 5, "1.5"},
                      MaskCase{"#0.#", -2.25, "-2.3"}));

// 1.005 is stored just below 1.005 but its shortest decimal is 1.005, which rounds up.
INSTANTIATE_TEST_SUITE_P(WeightBoxes, FormatFloat,
                         ::testing::Values(MaskCase{"#.##", 0.5, ".5"}, MaskCase{"#.##", 1, "1"},
                                           MaskCase{"#.##", 12.345, "12.35"},
                                           MaskCase{"#.##", 1.005, "1.01"},
                                           MaskCase{"#.##", 0.999, "1"}, MaskCase{"#.##", 0, "0"},
                                           MaskCase{"#.##", 0.004, "0"}));

INSTANTIATE_TEST_SUITE_P(
    LogNumbers, FormatFloat,
    ::testing::Values(MaskCase{"#0.0", 60, "60.0"}, MaskCase{"#0.0", -28.6478897565, "-28.6"},
                      MaskCase{"#0.0", 0, "0.0"}, MaskCase{"#0.0", -0.04, "0.0"},
                      MaskCase{"#0.0", 9.95, "10.0"}, MaskCase{"#0.0##", 12, "12.0"},
                      MaskCase{"#0.0##", 12.5, "12.5"}, MaskCase{"#0.0##", 1.23456, "1.235"},
                      MaskCase{"#0.0##", 0.0005, "0.001"},
                      MaskCase{"#0.0##", 1e21, "1000000000000000000000.0"},
                      MaskCase{"#####0.0###", 3.14159265, "3.1416"},
                      MaskCase{"#####0.0###", -0.00005, "-0.0001"},
                      MaskCase{"#####0.0###", 123456.7, "123456.7"}));

struct DegCase {
    double radians;
    const char *text;
};

class DegText : public ::testing::TestWithParam<DegCase> {};

TEST_P(DegText, DegreesWithOneDecimal) {
    EXPECT_EQ(cu::degText(GetParam().radians), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Angles, DegText,
                         ::testing::Values(DegCase{std::numbers::pi / 3, "60.0"},
                                           DegCase{-0.5, "-28.6"}, DegCase{0, "0.0"},
                                           DegCase{std::numbers::pi, "180.0"}));

struct PanelCase {
    double value;
    const char *left;
    const char *right;
};

class PanelSplit : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelSplit, TruncatedThousandths) {
    const PanelCase c = GetParam();
    const cu::PanelNumber n = cu::panelSplit(c.value);
    EXPECT_EQ(n.left, c.left);
    EXPECT_EQ(n.right, c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PanelSplit,
    ::testing::Values(PanelCase{2.3, "2", ".299"}, PanelCase{-0.5, "-0", ".500"},
                      PanelCase{7.5, "7", ".500"}, PanelCase{1.05, "1", ".050"},
                      PanelCase{2, "2", ".000"}, PanelCase{0, "0", ".000"},
                      PanelCase{-78.69006752597979, "-78", ".690"}, PanelCase{0.0009, "0", ".000"},
                      PanelCase{1e20, "100000000000000000000", ".000"}));

}  // namespace
