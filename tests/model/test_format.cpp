// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>

#include "model/calc_unit.h"
#include "model/format.h"
#include "model/shown_shape.h"

namespace cu = calc_unit;

namespace {

// Checks how numbers become text: by a mask, as scale numbers, as angles in degrees, and split at
// the point for a panel. Each fixture is empty and has a single TEST_P body; the tables further
// down feed it rows through GetParam(), so a new case is a new row. MaskCase serves two fixtures,
// because formatFloat and scaleText both take a mask and a value. The panel tables also name how
// the last decimal is treated, since the same value can read differently when cut and when
// rounded.
struct MaskCase {
    const char *mask;
    double value;
    const char *text;
};

// Three tables run through this fixture: ValueBoxes, WeightBoxes and LogNumbers. Their prefixes
// must differ, as gtest builds the test names from prefix, fixture and row.
class FormatFloat : public ::testing::TestWithParam<MaskCase> {};

// The mask's last place decides where the value is rounded, and the carry may run into the whole
// part: 19.96 under #0.# goes to 20.0, and the zero that # does not show leaves 20.
TEST_P(FormatFloat, RoundsToTheLastShownPlace) {
    const MaskCase c = GetParam();
    EXPECT_EQ(cu::formatFloat(c.mask, c.value), c.text);
}

// A # after the point shows its digit when there is something to show, so 20 has no point at all.
// Halves go away from zero on both sides: 0.05 gives 0.1 and -2.25 gives -2.3, while 0.04 falls to
// 0. The places before the point set no upper limit, as 1000 keeps its four digits under a mask
// with two.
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

class ScaleText : public ::testing::TestWithParam<MaskCase> {};

// A scale number of a far range in exponent form, a near one as the mask writes it.
TEST_P(ScaleText, ShortAtAnyRange) {
    const MaskCase c = GetParam();
    EXPECT_EQ(cu::scaleText(c.mask, c.value), c.text);
}

// The change to an exponent lies between 123456789012, written out, and 1234567890123, written as
// 1.234567890123e12. In the exponent form the digits do not follow the mask: that last number has
// twelve decimals under a mask with one. At the small end 0.0001 is still plain and 1e-16 is not,
// and 0 stays 0 instead of counting as a far range.
INSTANTIATE_TEST_SUITE_P(Table, ScaleText,
                         ::testing::Values(MaskCase{"#0.#", 20, "20"}, MaskCase{"#0.#", 0.5, "0.5"},
                                           MaskCase{"#0.#", 123456789012, "123456789012"},
                                           MaskCase{"#0.#", 1234567890123, "1.234567890123e12"},
                                           MaskCase{"#0.#", 5e300, "5e300"},
                                           MaskCase{"#0.#", 2.5e299, "2.5e299"},
                                           MaskCase{"#0.#################", 5e-300, "5e-300"},
                                           MaskCase{"#0.###############", 1e-16, "1e-16"},
                                           MaskCase{"#0.###############", 0.0001, "0.0001"},
                                           MaskCase{"#0.#", 0, "0"}));

// A 0 in the mask shows its digit even when it is zero, a # does not: 12 under #0.0## is 12.0, and
// 1.23456 is 1.235. A value that rounds to nothing loses its sign, so -0.04 reads 0.0, but
// -0.00005 rounds away from zero to -0.0001 and keeps it. Unlike scaleText, formatFloat writes
// 1e21 with all its digits.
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

// The angle goes in as radians and the text is in degrees, so a row fails if the conversion is
// left out or done twice.
struct DegCase {
    double radians;
    const char *text;
};

class DegText : public ::testing::TestWithParam<DegCase> {};

TEST_P(DegText, DegreesWithOneDecimal) {
    EXPECT_EQ(cu::degText(GetParam().radians), GetParam().text);
}

// -0.5 is -28.6479 degrees and shows as -28.6. With one decimal, a last-bit error from converting
// pi / 3 cannot reach the text.
INSTANTIATE_TEST_SUITE_P(Angles, DegText,
                         ::testing::Values(DegCase{std::numbers::pi / 3, "60.0"},
                                           DegCase{-0.5, "-28.6"}, DegCase{0, "0.0"},
                                           DegCase{std::numbers::pi, "180.0"}));

// Short names that let each row show its rule. At three decimals the cut turns 2.3 into 2.299,
// where rounding takes 38.8294999999999 up to 38.830.
const cu::TLastDecimal cut = cu::stepDecimal;
const cu::TLastDecimal rounded = cu::exactDecimal;

struct PanelCase {
    double value;
    cu::TLastDecimal last;
    // With 0 decimals the point goes too: 2.999 cut gives 2 on the left and nothing on the right.
    int decimals;
    // Held as text because the sign must survive a whole part of zero: -0.5 has -0 here, which a
    // number could easily lose.
    const char *left;
    // Begins with the point and also takes the exponent, so 12345678.9 rounded to three decimals
    // has .235e7 here.
    const char *right;
};

class PanelSplit : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelSplit, SplitsAtThePoint) {
    const PanelCase c = GetParam();
    const cu::PanelNumber n = cu::panelSplit(c.value, c.last, c.decimals);
    EXPECT_EQ(n.left, c.left);
    EXPECT_EQ(n.right, c.right);
    // The running text has to equal the two halves put together in every row, which keeps
    // shownText and panelSplit from drifting apart. One half is made a std::string first, since
    // two char pointers cannot be added.
    EXPECT_EQ(cu::shownText(c.value, c.last, c.decimals), std::string(c.left) + c.right);
}

// The step solver's numbers are cut off after the last decimal, worked out in doubles as its
// panel always has (2.3 is stored just below 2.3); what is cut keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    StepSolver, PanelSplit,
    ::testing::Values(PanelCase{2.3, cut, 3, "2", ".299"}, PanelCase{-0.5, cut, 3, "-0", ".500"},
                      PanelCase{7.5, cut, 3, "7", ".500"}, PanelCase{1.05, cut, 3, "1", ".050"},
                      PanelCase{2, cut, 3, "2", ".000"}, PanelCase{0, cut, 3, "0", ".000"},
                      PanelCase{-78.69006752597979, cut, 3, "-78", ".690"},
                      PanelCase{89.99999999999999, cut, 3, "89", ".999"},
                      PanelCase{0.0009, cut, 3, "0", ".000"},
                      PanelCase{-0.0009, cut, 3, "-0", ".000"},
                      PanelCase{-3.512259465357322e-05, cut, 3, "-0", ".000"},
                      PanelCase{-0.0, cut, 3, "0", ".000"}, PanelCase{2.3, cut, 1, "2", ".2"},
                      PanelCase{2.999, cut, 0, "2", ""}));

// The exact answer's numbers are rounded, halves away from zero, after the value is taken to
// the nine digits the exact solve promises: one within that of the next decimal, or of a half,
// is it.
INSTANTIATE_TEST_SUITE_P(
    ExactAnswer, PanelSplit,
    ::testing::Values(
        PanelCase{4.999999999999999, rounded, 3, "5", ".000"},
        PanelCase{2.9999999999999996, rounded, 3, "3", ".000"},
        PanelCase{29.999999999999996, rounded, 3, "30", ".000"},
        PanelCase{38.8294999999999, rounded, 3, "38", ".830"},
        PanelCase{38.8294, rounded, 3, "38", ".829"},
        PanelCase{2.0004999999996, rounded, 3, "2", ".001"},
        PanelCase{2.000499, rounded, 3, "2", ".000"}, PanelCase{0.0005, rounded, 3, "0", ".001"},
        PanelCase{-0.0005, rounded, 3, "-0", ".001"}, PanelCase{-0.00049, rounded, 3, "0", ".000"},
        PanelCase{-2.216575313397434e-13, rounded, 3, "0", ".000"},
        PanelCase{-0.0, rounded, 3, "0", ".000"},
        PanelCase{-26.565051177077986, rounded, 3, "-26", ".565"},
        PanelCase{2.996, rounded, 2, "3", ".00"}, PanelCase{2.5, rounded, 0, "3", ""}));

// A whole part of more than seven digits gives way to an exponent, cut or rounded alike; a large
// rounded value keeps the nine digits it is vouched for and no more.
INSTANTIATE_TEST_SUITE_P(Huge, PanelSplit,
                         ::testing::Values(PanelCase{1234567.891, rounded, 3, "1234567", ".890"},
                                           PanelCase{9999999.4, rounded, 3, "9999999", ".400"},
                                           PanelCase{9999999.9996, rounded, 3, "1", ".000e7"},
                                           PanelCase{12345678.9, rounded, 3, "1", ".235e7"},
                                           PanelCase{-1.5e12, rounded, 3, "-1", ".500e12"},
                                           PanelCase{9.9996e12, rounded, 3, "1", ".000e13"},
                                           PanelCase{1.5e12, rounded, 0, "2", "e12"},
                                           PanelCase{1e20, cut, 3, "1", ".000e20"},
                                           PanelCase{-3.4567e15, cut, 2, "-3", ".45e15"},
                                           PanelCase{1e300, rounded, 3, "1", ".000e300"}));

// A value that is not finite puts its whole word on the left and leaves the right empty, whatever
// decimals are asked for. Infinity keeps its sign. NaN can be tested here because the texts are
// compared; as a number it would not even equal itself.
INSTANTIATE_TEST_SUITE_P(
    NotFinite, PanelSplit,
    ::testing::Values(PanelCase{std::numeric_limits<double>::infinity(), rounded, 3, "INF", ""},
                      PanelCase{-std::numeric_limits<double>::infinity(), cut, 3, "-INF", ""},
                      PanelCase{std::numeric_limits<double>::quiet_NaN(), rounded, 3, "NAN", ""}));

}  // namespace
