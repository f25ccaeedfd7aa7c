// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/chain_file.h"
#include "model/chain_line.h"
#include "model/store.h"

// A chain file of many chains: each with the comment above it as its title, the first line at
// fault named; and the sheet of them worked through in the editor, a chain a turn.
namespace cu = calc_unit;

namespace {

struct FileCase {
    const char *name;
    std::string text;
    /// The chains read, as (line, title, base), and the error.
    std::vector<std::tuple<int, std::string, double>> chains;
    std::string error;
};

void PrintTo(const FileCase &c, std::ostream *out) {
    *out << c.name;
}

class ChainFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(ChainFile, ReadsEveryChainWithItsTitle) {
    const FileCase &c = GetParam();
    const cu::TChainFile file = cu::readChainFile(c.text);
    EXPECT_EQ(file.error, c.error);
    ASSERT_EQ(file.chains.size(), c.chains.size());
    for (std::size_t i = 0; i < c.chains.size(); ++i) {
        const auto &[line, title, base] = c.chains[i];
        EXPECT_EQ(file.chains[i].line, line) << i;
        EXPECT_EQ(file.chains[i].title, title) << i;
        EXPECT_EQ(file.chains[i].problem.base, base) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChainFile,
    ::testing::Values(
        FileCase{"sheetOfThree",
                 "# Sheet 4: cables\n# Example 1: a level span\nbase=10 lengths=6,6 loads=10\n\n"
                 "#   Example 2  \r\nbase=12 positions=4,8 loads=6,6 depth=1:3\r\n"
                 "mode=bars base=20 lengths=8,8,8,8\n",
                 {{3, "Example 1: a level span", 10}, {6, "Example 2", 12}, {7, "", 20}},
                 ""},
        FileCase{"commentBelowTheLastChainIsNoTitle",
                 "base=10 lengths=6,6 loads=10\n# the end\n",
                 {{1, "", 10}},
                 ""},
        FileCase{"faultNamesItsLine",
                 "# a chain\nbase=10 lenghts=6,6 loads=10\nbase=10 lengths=6,6 loads=10\n",
                 {},
                 "line 2: unknown key 'lenghts'"},
        FileCase{"faultAfterGoodChains",
                 "base=10 lengths=6,6 loads=10\n\n\nbase=10 lengths=6 loads=10\n",
                 {},
                 "line 4: lengths: 1 segment; at least 2"},
        // The mark some editors write first is no part of the first line, wherever that is.
        FileCase{"byteOrderMarkBeforeAChain",
                 "\xEF\xBB\xBF"
                 "base=10 lengths=6,6 loads=10\n",
                 {{1, "", 10}},
                 ""},
        FileCase{"byteOrderMarkBeforeATitle",
                 "\xEF\xBB\xBF# Example 1\nbase=10 lengths=6,6 loads=10\n",
                 {{2, "Example 1", 10}},
                 ""},
        FileCase{"byteOrderMarkOnlyFirst",
                 "base=10 lengths=6,6 loads=10\n\xEF\xBB\xBF"
                 "base=10 lengths=6,6 loads=10\n",
                 {},
                 "line 2: unknown key '\xEF\xBB\xBF"
                 "base'"},
        FileCase{"onlyComments", "# nothing here\n\n", {}, "no chain line"},
        FileCase{"empty", "", {}, "no chain line"}),
    [](const auto &p) { return std::string(p.param.name); });

cu::TFileChain chainOf(const std::string &line, const std::string &title, int number) {
    cu::TFileChain chain{{}, title, number};
    EXPECT_EQ(cu::readChainLine(line, chain.problem), "");
    return chain;
}

// The sheet: its first chain shown, a turn at a time, each turn one change; an undo brings the
// place on the sheet back with the chain.
TEST(Sheet, TurnsOneChainAtATime) {
    const std::vector<cu::TFileChain> chains{
        chainOf("base=10 lengths=6,6 loads=10", "one", 1),
        chainOf("base=12 positions=4,8 loads=6,6 depth=1:3", "two", 3),
        chainOf("mode=bars base=20 lengths=8,8,8,8", "", 4)};
    cu::TStore state;
    cu::TStoreUpdate next = cu::update(state, cu::TOpenAction{chains});
    EXPECT_EQ(next.change, "open");
    EXPECT_EQ(next.store.problem, chains[0].problem);
    ASSERT_TRUE(next.store.sheet);
    EXPECT_EQ(next.store.sheet->at, 0);

    const cu::TStore first = next.store;
    next = cu::update(first, cu::TTurnAction{-1});
    EXPECT_EQ(next.refusal, "chain 1 of 3 is the first");
    EXPECT_EQ(next.change, "");

    next = cu::update(first, cu::TTurnAction{1});
    EXPECT_EQ(next.change, "next chain");
    EXPECT_EQ(next.store.problem, chains[1].problem);
    const cu::TStore second = next.store;
    next = cu::update(cu::update(second, cu::TTurnAction{1}).store, cu::TTurnAction{1});
    EXPECT_EQ(next.refusal, "chain 3 of 3 is the last");

    // Undo of the turn: the first chain and the first place on the sheet.
    const cu::TStore back = cu::update(second, cu::TUndoAction{}).store;
    EXPECT_EQ(back.problem, chains[0].problem);
    EXPECT_EQ(back.sheet->at, 0);

    // A file of one chain is no sheet.
    next = cu::update(second, cu::TOpenAction{{chains[2]}});
    EXPECT_FALSE(next.store.sheet);
    EXPECT_EQ(cu::update(next.store, cu::TTurnAction{1}).refusal, "no sheet of chains is open");
}

}  // namespace
