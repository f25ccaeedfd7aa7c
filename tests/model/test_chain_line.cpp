// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/chain_line.h"
#include "tests/support/chains.h"

namespace cu = calc_unit;

namespace {

/// The inputs of a chain that a line carries; loads only in loads mode.
struct ChainInputs {
    // False means bars mode. A chain in that mode has no loads, so the bars cases leave `loads`
    // empty.
    bool loadsMode;
    double base;
    std::vector<double> lengths;
    // One fewer than the lengths in loads mode, as each load hangs at a joint between two
    // segments: three lengths take two loads.
    std::vector<double> loads;
    // Defaults to level supports, so a case gives it only where the height matters; a negative
    // value is written with its sign, as in height=-1e3.
    double height = 0;
};

// Expected chains are built here from plain numbers and not by the reader under test, so a misread
// value can't appear on both sides of a comparison.
cu::TProblem chainOf(const ChainInputs &in) {
    return chains::makeProblem(in.loadsMode, in.base, in.lengths, in.loads, in.height);
}

// A line paired with the inputs it must be read as.
struct ReadCase {
    const char *name;
    std::string line;
    ChainInputs chain;
};

class ReadChainLine : public ::testing::TestWithParam<ReadCase> {};

// The chain of a line is a default chain with the line's values: nothing of the chain it
// replaces stays, and the tool's settings change nothing.
TEST_P(ReadChainLine, GivesTheChainOfTheLine) {
    // The chain read into starts with another mode, base, segment count and height than most cases
    // ask for, so a leftover shows up. A line without a height, for instance, must bring the 3
    // here back to 0.
    cu::TProblem chain = chainOf({false, 7, {1, 2, 3, 4}, {}, 3});
    ASSERT_EQ(cu::readChainLine(GetParam().line, chain), "");
    EXPECT_EQ(chain, chainOf(GetParam().chain));
}

// The number forms 1E1, 10.0 and 0010 must all give 10. Two cases have a base far beyond their
// chain's reach (1000 against lengths summing to 26, 5000 against 21): reading a line doesn't
// judge whether the chain can span its base.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadChainLine,
    ::testing::Values(
        ReadCase{"start",
                 "mode=loads base=20 lengths=10,10,10 loads=1,1",
                 {true, 20, {10, 10, 10}, {1, 1}}},
        ReadCase{"modeLeftOutIsLoads",
                 "base=20 lengths=10,10,10 loads=1,1",
                 {true, 20, {10, 10, 10}, {1, 1}}},
        ReadCase{"bars", "mode=bars base=15 lengths=2,2,16", {false, 15, {2, 2, 16}, {}}},
        ReadCase{"anyOrderAnyBlanks",
                 "\tloads=2,3,4  lengths=8,7,6,5\r base=1000\vmode=loads\f",
                 {true, 1000, {8, 7, 6, 5}, {2, 3, 4}}},
        ReadCase{"numberForms",
                 "base=2e1 lengths=1E1,10.0,0010 loads=.5,1e-3",
                 {true, 20, {10, 10, 10}, {0.5, 0.001}}},
        ReadCase{"quotedValues",
                 "mode=\"bars\" base=\"20.1\" lengths=\"8,8,8,8\"",
                 {false, 20.1, {8, 8, 8, 8}, {}}},
        ReadCase{"toolWordsPassedBy",
                 "info=yes forces=on diagram=\"my sheet.png\" panel=p.xyz polygon=p.xyz "
                 "catenary=on base=20 lengths=10,10,10 loads=1,1",
                 {true, 20, {10, 10, 10}, {1, 1}}},
        ReadCase{
            "heightAbove", "base=10 height=4 lengths=6,6 loads=10", {true, 10, {6, 6}, {10}, 4}},
        ReadCase{"heightBelowAnyCount",
                 "mode=bars height=-1e3 base=5000 lengths=1,2,3,4,5,6",
                 {false, 5000, {1, 2, 3, 4, 5, 6}, {}, -1000}},
        ReadCase{"heightZero",
                 "height=0 base=20 lengths=10,10,10 loads=1,1",
                 {true, 20, {10, 10, 10}, {1, 1}}}),
    [](const auto &p) { return std::string(p.param.name); });

// A faulty line paired with the whole message expected, compared to the letter; a change of
// wording in the reader has to be made here too.
struct ErrorCase {
    const char *name;
    std::string line;
    std::string error;
};

class ChainLineErrors : public ::testing::TestWithParam<ErrorCase> {};

// A line with a fault names the first one and leaves the chain as it was.
TEST_P(ChainLineErrors, NameTheFirstFault) {
    // The copy is what proves that a failed read writes nothing. Most faulty lines also hold good
    // words such as base=20, which would replace the 7 if values were stored as they are read.
    const cu::TProblem before = chainOf({false, 7, {1, 2, 3, 4}, {}});
    cu::TProblem chain = before;
    EXPECT_EQ(cu::readChainLine(GetParam().line, chain), GetParam().error);
    EXPECT_EQ(chain, before);
}

/// lengths=1,1,... of count segments.
std::string lengthsOf(int count) {
    // The first segment is in the text already, so the loop adds count - 1 more: 3 gives
    // lengths=1,1,1. The table asks for 1001, one above the limit.
    std::string list = "lengths=1";
    for (int i = 1; i < count; ++i) list += ",1";
    return list;
}

// A good line by itself, with the mode left out so that a case can put its own in front. A case
// adds its faulty word before or after it; start.substr(8) drops "base=20 " so that another base
// can take its place.
const std::string start = "base=20 lengths=10,10,10 loads=1,1";
// Begins with a blank because it is joined straight to the closing quote of the value, as in
// lengths: 'x' is not a finite positive number.
const std::string number = " is not a finite positive number";

// The cases also fix the order of the checks. Faults within words come before missing keys:
// lengths=1,x has no base, yet the message is about 'x'. A trailing comma counts as one more,
// empty number. In escapedClosingQuote the backslash takes the last quote into the value, which
// then never ends.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainLineErrors,
    ::testing::Values(
        ErrorCase{"empty", "", "missing key 'base'"},
        ErrorCase{"noBase", "lengths=10,10,10 loads=1,1", "missing key 'base'"},
        ErrorCase{"noLengths", "base=20 loads=1,1", "missing key 'lengths'"},
        ErrorCase{"noLoads", "base=20 lengths=10,10,10", "missing key 'loads'"},
        ErrorCase{"oneLength", "base=20 lengths=10", "lengths: 1 segment; at least 2"},
        ErrorCase{"tooManyLengths", "mode=bars base=20 " + lengthsOf(1001),
                  "lengths: 1001 segments; at most 1000"},
        ErrorCase{"fourLoadsForFour", "base=20 lengths=1,2,3,4 loads=1,1,1,1",
                  "loads: 3 numbers needed, not 4"},
        ErrorCase{"heightNotANumber", "height=up " + start, "height: not a number"},
        // A number beyond the doubles is said to be one, too large or too small.
        ErrorCase{"heightTooLarge", "height=1e999 " + start,
                  "height: '1e999' is too large for a double: beyond 1.7976931348623157e308"},
        ErrorCase{"heightJustTooLarge", "height=1.8e308 " + start,
                  "height: '1.8e308' is too large for a double: beyond 1.7976931348623157e308"},
        ErrorCase{"heightTooSmall", "height=1e-400 " + start,
                  "height: '1e-400' is too small for a double: nearer 0 than 5e-324"},
        ErrorCase{"negativeHeightTooSmall", "height=-1e-400 " + start,
                  "height: '-1e-400' is too small for a double: nearer 0 than 5e-324"},
        ErrorCase{"oneLoadForThree", "base=20 lengths=10,10,10 loads=1",
                  "loads: 2 numbers needed, not 1"},
        ErrorCase{"twoLoadsForFour", "base=20 lengths=8,8,8,8 loads=1,1",
                  "loads: 3 numbers needed, not 2"},
        ErrorCase{"loadsOfBars", "mode=bars " + start, "loads are not allowed in bars mode"},
        ErrorCase{"mode", "mode=wood " + start, "mode: 'wood' is not loads or bars"},
        ErrorCase{"lengthsTrailingComma", "base=20 lengths=10,10,10, loads=1,1",
                  "lengths: ''" + number},
        ErrorCase{"unknownKey", start + " colour=red", "unknown key 'colour'"},
        ErrorCase{"emptyKey", "=5 " + start, "unknown key ''"},
        ErrorCase{"keyCaseMatters", "BASE=20 lengths=10,10,10 loads=1,1", "unknown key 'BASE'"},
        ErrorCase{"longKeyCut", std::string(100, 'k') + "=1",
                  "unknown key '" + std::string(cu::maxQuotedBytes, 'k') + "...'"},
        ErrorCase{"repeatedChainKey", start + " base=20", "repeated key 'base'"},
        ErrorCase{"repeatedToolKey", start + " forces=on forces=off", "repeated key 'forces'"},
        ErrorCase{"notKeyValue", start + " info", "word 'info' is not key=value"},
        ErrorCase{"blankBeforeEquals", "base =20 lengths=10,10,10 loads=1,1",
                  "word 'base' is not key=value"},
        ErrorCase{"unterminatedQuote", "base=\"20 lengths=10,10,10 loads=1,1",
                  "base: unterminated quote"},
        ErrorCase{"escapedClosingQuote", start + " diagram=\"a.png\\\"",
                  "diagram: unterminated quote"},
        ErrorCase{"unknownEscape", start + " panel=\"a\\nb.png\"",
                  "panel: unknown escape '\\n' (only \\\" and \\\\)"},
        ErrorCase{"textAfterQuote", start + " diagram=\"a\"b.png",
                  "diagram: text after the closing quote"},
        ErrorCase{"quoteInsideUnquoted", "mode=lo\"ads\" " + start,
                  "mode: quote inside an unquoted value"},
        // The first fault counts, wherever the others are.
        ErrorCase{"firstOfTwoWordFaults", "mode=wood base=0 " + start.substr(8),
                  "mode: 'wood' is not loads or bars"},
        ErrorCase{"wordFaultBeforeMissingKey", "lengths=1,x", "lengths: 'x'" + number},
        ErrorCase{"wordFaultBeforeBaseScale", "base=2000 lengths=1,2,3 loads=1,x",
                  "loads: 'x'" + number}),
    [](const auto &p) { return std::string(p.param.name); });

// Each parameter is the text of one number, tried in three places on the line.
class NotPositive : public ::testing::TestWithParam<const char *> {};

// The bounds quoted are the largest finite double and the smallest one above 0. Like `number`,
// both texts begin with a blank, to follow the quoted value.
const std::string tooLarge = " is too large for a double: beyond 1.7976931348623157e308";
const std::string tooSmall = " is too small for a double: nearer 0 than 5e-324";

// Every number of a line is finite and positive, as the base, a length or a load alike; one that
// leaves the doubles is said to be too large or too small for one.
TEST_P(NotPositive, IsRefusedWhereverItStands) {
    // Made a string so that the comparisons below are of text; on the bare pointers, == would
    // compare addresses.
    const std::string value = GetParam();
    // Only the two values outside the range of doubles have a message of their own. For 1e-400 the
    // base is expected to give: base: '1e-400' is too small for a double, and so on.
    const std::string why = value == "1e999" ? tooLarge : value == "1e-400" ? tooSmall : number;
    const std::string what = ": '" + value + "'" + why;
    cu::TProblem chain;
    EXPECT_EQ(cu::readChainLine("base=" + value + " lengths=10,10,10 loads=1,1", chain),
              "base" + what);
    // The value stands between two good ones here and last in the loads below, so the empty value
    // makes "10,,10" in one list and a trailing comma in the other.
    EXPECT_EQ(cu::readChainLine("base=20 lengths=10," + value + ",10 loads=1,1", chain),
              "lengths" + what);
    EXPECT_EQ(cu::readChainLine("base=20 lengths=10,10,10 loads=1," + value, chain),
              "loads" + what);
}

// 0x14 and +20 would both be 20 to strtod, but the line's number format has neither hexadecimal
// nor a leading plus. 20m and 2.5.1 start with a good number, so the whole text has to be used up.
INSTANTIATE_TEST_SUITE_P(Table, NotPositive,
                         ::testing::Values("", "0", "-0", "-20", "nan", "inf", "1e999", "1e-400",
                                           "20m", "0x14", "+20", "2.5.1"));

// The tool's words come back in line order with their quotes resolved; those before a fault are
// kept, so that a caller checking them in order finds the first fault of the line.
TEST(ReadLineWords, ReportsTheToolWordsInLineOrder) {
    // Used for both reads below, so the second also shows that the words of the first don't stay.
    cu::TLineWords words;
    ASSERT_EQ(cu::readLineWords("diagram=\"say \\\"hi\\\" \\\\ now.png\" base=20 info=on "
                                "panel=plain\\n.png polygon=\"\"",
                                words),
              "");
    ASSERT_EQ(words.others.size(), 4u);
    EXPECT_EQ(words.others[0].key, "diagram");
    EXPECT_EQ(words.others[0].value, "say \"hi\" \\ now.png");
    EXPECT_EQ(words.others[1].key, "info");
    EXPECT_EQ(words.others[1].value, "on");
    EXPECT_EQ(words.others[2].key, "panel");
    // Backslashes are escapes only inside quotes; in this unquoted value the backslash and the n
    // stay two plain characters.
    EXPECT_EQ(words.others[2].value, "plain\\n.png");
    EXPECT_EQ(words.others[3].key, "polygon");
    // An empty quoted value still counts as a word given, and is listed.
    EXPECT_EQ(words.others[3].value, "");
    EXPECT_EQ(words.base, 20);
    EXPECT_FALSE(words.lengths.has_value());
    // A missing key is no fault to readLineWords, which returned "" above; checkLineWords finds it
    // in a second step, once the caller has had its chance to check the other words.
    EXPECT_EQ(cu::checkLineWords(words), "missing key 'lengths'");

    EXPECT_EQ(cu::readLineWords("info=yes base=abc forces=on", words), "base: 'abc'" + number);
    // Just info=yes is left: the four words of the first read are gone, and forces=on comes after
    // the fault, so it isn't reported.
    ASSERT_EQ(words.others.size(), 1u);
    EXPECT_EQ(words.others[0].key, "info");
    EXPECT_EQ(words.others[0].value, "yes");
}

// A chain and the exact line it must be written as, including key order and number format.
struct WriteCase {
    const char *name;
    ChainInputs chain;
    std::string line;
};

class WriteChainLine : public ::testing::TestWithParam<WriteCase> {};

// Checks both directions, since a line may match the expected text and still lose digits, or read
// back well in another format.
TEST_P(WriteChainLine, ReadsBackTheSameValues) {
    const cu::TProblem chain = chainOf(GetParam().chain);
    const std::string line = cu::writeChainLine(chain);
    EXPECT_EQ(line, GetParam().line);
    cu::TProblem back;
    ASSERT_EQ(cu::readChainLine(line, back), "");
    EXPECT_EQ(back, chain);
}

// Numbers take the shortest digits that read back to the same double: 0.1 + 0.2 needs
// 0.30000000000000004, while 1.0 / 3 needs just sixteen digits. The neighbours of 1000, 1 and 50
// would turn into those whole numbers if fewer digits were written. A height of 0 is left out, as
// are the loads of bars.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteChainLine,
    ::testing::Values(
        WriteCase{"start",
                  {true, 20, {10, 10, 10}, {1, 1}},
                  "mode=loads base=20 lengths=10,10,10 loads=1,1"},
        WriteCase{"fourLoads",
                  {true, 1000, {8, 7.5, 6, 5}, {2, 3, 50}},
                  "mode=loads base=1000 lengths=8,7.5,6,5 loads=2,3,50"},
        WriteCase{
            "barsWriteNoLoads", {false, 15, {2, 2, 16}, {}}, "mode=bars base=15 lengths=2,2,16"},
        WriteCase{
            "barsFour", {false, 19.9, {8, 8, 8, 8}, {}}, "mode=bars base=19.9 lengths=8,8,8,8"},
        WriteCase{"sumsOfSteps",
                  {true, 0.1 + 0.2, {0.1 * 3, 1.0 / 3, 2.0 / 3}, {0.7 + 0.1, 1e-7}},
                  "mode=loads base=0.30000000000000004 lengths=0.30000000000000004,"
                  "0.3333333333333333,0.6666666666666666 loads=0.7999999999999999,1e-07"},
        WriteCase{"neighboursOfWholeNumbers",
                  {true,
                   std::nextafter(1000.0, 0.0),
                   {std::nextafter(1.0, 2.0), 1e300, 5e-300},
                   {std::nextafter(50.0, 0.0), 1.2345678901234568e17}},
                  "mode=loads base=999.9999999999999 lengths=1.0000000000000002,1e+300,5e-300 "
                  "loads=49.99999999999999,123456789012345680"},
        WriteCase{"heightAndTwoSegments",
                  {true, 10, {6, 6}, {10}, -2.5},
                  "mode=loads base=10 height=-2.5 lengths=6,6 loads=10"},
        WriteCase{"fiveBarsNoHeight",
                  {false, 5000, {1, 2, 3, 4, 5}, {}},
                  "mode=bars base=5000 lengths=1,2,3,4,5"}),
    [](const auto &p) { return std::string(p.param.name); });

// Any chain a line can hold comes back bit for bit, over numbers of every size.
TEST(WriteChainLine, RandomChainsReadBackBitForBit) {
    // The seed is fixed, so a failing chain comes up again on the next run.
    std::mt19937_64 random(20240917);
    // Exponents are drawn evenly, not the numbers themselves; otherwise nearly all values would
    // lie close to 1e30 and small ones would hardly be tried.
    std::uniform_real_distribution<double> exponent(-30, 30);
    std::uniform_real_distribution<double> baseExponent(-30, 3);
    // The distribution is taken by non-const reference because drawing from it may change its
    // state.
    const auto positive = [&](std::uniform_real_distribution<double> &e) {
        return std::pow(10.0, e(random));
    };
    for (int n = 0; n < 2000; ++n) {
        const bool loadsMode = n % 3 != 0;
        // Between 2 and 10 segments. Since n also picks the mode, bars chains (n divisible by 3)
        // have 2, 5 or 8 segments and loads chains the other counts.
        const int count = 2 + n % 9;
        std::vector<double> lengths, loads;
        for (int i = 1; i <= count; ++i) lengths.push_back(positive(exponent));
        // The mode is part of the loop condition, so bars get no loads; otherwise there are count
        // - 1.
        for (int i = 1; loadsMode && i < count; ++i) loads.push_back(positive(exponent));
        // Every fourth chain is level, which covers the line without a height. Of the others, odd
        // n hang the second support on the negative side and even n on the positive: n = 5 gives a
        // negative height, n = 6 a positive one.
        const double height = n % 4 == 0 ? 0 : (n % 2 ? -1 : 1) * positive(exponent);
        const cu::TProblem chain =
            chains::makeProblem(loadsMode, positive(baseExponent), lengths, loads, height);
        const std::string line = cu::writeChainLine(chain);
        SCOPED_TRACE(line);
        cu::TProblem back;
        ASSERT_EQ(cu::readChainLine(line, back), "");
        EXPECT_EQ(back, chain);
    }
}

// A whole text, of which just the first chain line is read.
struct FileCase {
    const char *name;
    std::string text;
    std::string error;
    double base;  ///< of the chain read, when there is no error
};

class ReadFirstChain : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadFirstChain, TakesTheFirstChainLine) {
    cu::TProblem chain;
    // No chain in the table has base 7, so a case with an error that expects 7 shows that the base
    // was left alone.
    chain.base = 7;
    EXPECT_EQ(cu::readFirstChain(GetParam().text, chain), GetParam().error);
    EXPECT_EQ(chain.base, GetParam().base);
}

// Lines are skipped only when blank or when their first visible character is #; a # later on is
// part of a word. The first line left decides the result: when it is faulty, the good chain below
// it isn't tried.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadFirstChain,
    ::testing::Values(
        FileCase{"commentsAndBlanksSkipped",
                 "# a chain\n\n  \t\n   # indented\nbase=15 lengths=2,2,16 loads=1,1\n"
                 "base=20 lengths=10,10,10 loads=1,1\n",
                 "", 15},
        FileCase{"crlf", "# a chain\r\n\r\nbase=15 lengths=2,2,16 loads=1,1\r\n", "", 15},
        FileCase{"noLastNewline", "base=15 lengths=2,2,16 loads=1,1", "", 15},
        FileCase{"firstChainLineCountsEvenWrong",
                 "base=15 lengths=2 loads=1,1\nbase=20 lengths=10,10,10 loads=1,1\n",
                 "lengths: 1 segment; at least 2", 7},
        FileCase{"hashInsideAWordIsNoComment", "base=15 lengths=2,2,16 loads=1,1 #1\n",
                 "word '#1' is not key=value", 7},
        FileCase{"empty", "", "no chain line", 7},
        FileCase{"onlyComments", "# nothing\n\r\n  # here\n", "no chain line", 7}),
    [](const auto &p) { return std::string(p.param.name); });

}  // namespace
