// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drawing/Unit1_drawing.h"
#include "model/answer_csv.h"
#include "model/calc_unit.h"
#include "model/format.h"
#include "tests/support/chains.h"
#include "tools/descriptor_stream.h"
#include "tools/solve_line.h"

namespace {

using namespace solve_tool;

// A stopwatch over a clock that steps by a fixed amount at each reading, so that every span, and
// with it every panel picture, is the same from run to run.
constexpr std::int64_t clockStepNs = 1234567;
std::int64_t fakeNs = 0;
std::int64_t stepClock() {
    return fakeNs += clockStepNs;
}

TStopwatch fakeStopwatch() {
    return TStopwatch(&stepClock);
}

/// Runs the tool over input; returns the exit status and the output lines as JSON objects.
int run(const std::string &input, std::vector<QJsonObject> &answers,
        const TRunOptions &options = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    TStopwatch stopwatch = fakeStopwatch();
    const int status = solveStream(in, out, stopwatch, options);
    answers.clear();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        answers.push_back(doc.object());
    }
    return status;
}

const std::string defaultChain = "base=20 lengths=10,10,10 loads=1,1";

/// The answer to a line that is not a chain, as the JSON holds it.
QJsonObject errorObject(int lineNo, const std::string &what) {
    return QJsonObject{{"line", lineNo}, {"error", QString::fromStdString(what)}};
}

/// count copies of value apart by commas.
std::string repeated(const std::string &value, int count) {
    std::string list = value;
    for (int i = 1; i < count; ++i) list += "," + value;
    return list;
}

struct ErrorCase {
    std::string line;
    std::string error;
};

void PrintTo(const ErrorCase &c, std::ostream *os) {
    *os << c.line.substr(0, 60);
}

class ParseErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrors, NamesTheFault) {
    TChainLine line;
    EXPECT_EQ(parseChainLine(GetParam().line, line), GetParam().error);
}

const std::string number = " is not a finite positive number";

INSTANTIATE_TEST_SUITE_P(
    Table, ParseErrors,
    ::testing::Values(
        ErrorCase{"lengths=10,10,10 loads=1,1", "missing key 'base'"},
        ErrorCase{"base=20 loads=1,1", "missing key 'lengths'"},
        ErrorCase{"base=20 lengths=10,10,10", "missing key 'loads'"},
        ErrorCase{defaultChain + " colour=red", "unknown key 'colour'"},
        ErrorCase{"=5 " + defaultChain, "unknown key ''"},
        ErrorCase{defaultChain + " base=20", "repeated key 'base'"},
        ErrorCase{defaultChain + " info", "word 'info' is not key=value"},
        ErrorCase{"base= lengths=10,10,10 loads=1,1", "base: ''" + number},
        ErrorCase{"base=nan lengths=10,10,10 loads=1,1", "base: 'nan'" + number},
        ErrorCase{"base=inf lengths=10,10,10 loads=1,1", "base: 'inf'" + number},
        ErrorCase{"base=1e999 lengths=10,10,10 loads=1,1",
                  "base: '1e999' is too large for a double: beyond 1.7976931348623157e308"},
        ErrorCase{"base=-20 lengths=10,10,10 loads=1,1", "base: '-20'" + number},
        ErrorCase{"base=0 lengths=10,10,10 loads=1,1", "base: '0'" + number},
        ErrorCase{"base=20m lengths=10,10,10 loads=1,1", "base: '20m'" + number},
        ErrorCase{"base=0x14 lengths=10,10,10 loads=1,1", "base: '0x14'" + number},
        ErrorCase{"base=20 lengths=1,,2 loads=1,1", "lengths: ''" + number},
        ErrorCase{"base=20 lengths=10,10,10, loads=1,1", "lengths: ''" + number},
        ErrorCase{"base=20 lengths=10 loads=1", "lengths: 1 segment; at least 2"},
        ErrorCase{"base=2000 lengths=" + repeated("2", 1001) + " loads=" + repeated("1", 1000),
                  "lengths: 1001 segments; at most 1000"},
        ErrorCase{"base=20 height=nan " + defaultChain.substr(8), "height: not a number"},
        ErrorCase{"base=20 height=1e999 " + defaultChain.substr(8),
                  "height: '1e999' is too large for a double: beyond 1.7976931348623157e308"},
        ErrorCase{"base=20 height=2m " + defaultChain.substr(8), "height: not a number"},
        ErrorCase{defaultChain + " height=1 height=2", "repeated key 'height'"},
        ErrorCase{"base=20 lengths=10,10,10 loads=1", "loads: 2 numbers needed, not 1"},
        ErrorCase{"base=20 lengths=8,8,8,8 loads=1,1", "loads: 3 numbers needed, not 2"},
        ErrorCase{"base=20 lengths=10,10,10 loads=1,-1", "loads: '-1'" + number},
        ErrorCase{"mode=bars " + defaultChain, "loads are not allowed in bars mode"},
        ErrorCase{"mode=wood " + defaultChain, "mode: 'wood' is not loads or bars"},
        ErrorCase{"info=yes " + defaultChain, "info: 'yes' is not on or off"},
        ErrorCase{"diagram= " + defaultChain, "diagram: empty path"},
        ErrorCase{"diagram=\"\" " + defaultChain, "diagram: empty path"},
        ErrorCase{defaultChain + " diagram=\"my sheet.png", "diagram: unterminated quote"},
        ErrorCase{defaultChain + " diagram=\"my sheet.png\\\"", "diagram: unterminated quote"},
        ErrorCase{defaultChain + " panel=\"a\\nb.png\"",
                  "panel: unknown escape '\\n' (only \\\" and \\\\)"},
        ErrorCase{defaultChain + " diagram=\"a\"b.png", "diagram: text after the closing quote"},
        ErrorCase{defaultChain + " diagram=a\"b\".png", "diagram: quote inside an unquoted value"},
        ErrorCase{"base=\"20 " + defaultChain.substr(8), "base: unterminated quote"},
        ErrorCase{defaultChain + " diagram=" + std::string("a\0b.png", 7),
                  "diagram: path contains a NUL byte"},
        ErrorCase{defaultChain + " diagram=\"" + std::string("a\0b.png", 7) + "\"",
                  "diagram: path contains a NUL byte"},
        ErrorCase{defaultChain + " panel=caf\xe9.png", "panel: path is not valid UTF-8"},
        ErrorCase{defaultChain + " panel=\xed\xa0\x80.png", "panel: path is not valid UTF-8"},
        ErrorCase{defaultChain + " panel=\xc0\xaf.png", "panel: path is not valid UTF-8"},
        ErrorCase{defaultChain + " diagram=chain.xyz", "diagram: unknown picture format 'xyz'"},
        ErrorCase{defaultChain + " diagram=chain.svg", "diagram: unknown picture format 'svg'"},
        ErrorCase{defaultChain + " diagram=chain",
                  "diagram: no suffix naming the picture format, "
                  "such as .png"},
        ErrorCase{defaultChain + " diagram=chain.",
                  "diagram: no suffix naming the picture format, "
                  "such as .png"},
        ErrorCase{defaultChain + " diagram=sheet.png/chain",
                  "diagram: no suffix naming the "
                  "picture format, such as .png"},
        ErrorCase{defaultChain + " diagram=c.png panel=c.png", "panel: same path as the diagram"},
        ErrorCase{defaultChain + " forces=yes", "forces: 'yes' is not on or off"},
        ErrorCase{defaultChain + " forces=on forces=off", "repeated key 'forces'"},
        ErrorCase{defaultChain + " overlay=yes diagram=d.png", "overlay: 'yes' is not on or off"},
        ErrorCase{defaultChain + " overlay=on", "overlay: no diagram to draw on"},
        ErrorCase{defaultChain + " catenary=yes", "catenary: 'yes' is not on or off"},
        ErrorCase{defaultChain + " catenary=on catenary=off", "repeated key 'catenary'"},
        ErrorCase{defaultChain + " overlay=on polygon=p.png", "overlay: no diagram to draw on"},
        ErrorCase{defaultChain + " polygon=f.xyz", "polygon: unknown picture format 'xyz'"},
        ErrorCase{defaultChain + " polygon= ", "polygon: empty path"},
        ErrorCase{defaultChain + " diagram=c.png polygon=c.png",
                  "polygon: same path as the diagram"},
        ErrorCase{defaultChain + " panel=c.png polygon=c.png", "polygon: same path as the panel"},
        ErrorCase{std::string(100, 'k') + "=1", "unknown key '" + std::string(40, 'k') + "...'"},
        ErrorCase{std::string("\xff\x00\x01=2 ", 6) + defaultChain,
                  std::string("unknown key '\xff\x00\x01'", 17)}));

TEST(ParseLine, ReadsEveryKeyInAnyOrder) {
    TChainLine line;
    ASSERT_EQ(parseChainLine("info=on\tloads=2,3,4  lengths=8,7,6,5 base=1000 diagram=d.png "
                             "panel=p.png mode=loads",
                             line),
              "");
    EXPECT_EQ(line.problem, chains::makeProblem(true, 1000, {8, 7, 6, 5}, {2, 3, 4}));
    EXPECT_TRUE(line.processInfo);
    // The diagram's view of the base: 50 to a square, 960 pixels.
    const Unit1::TDiagramView view = Unit1::diagramView(line.problem, calc_unit::TEquilibrium{});
    EXPECT_EQ(view.scale, 50);
    EXPECT_EQ(view.basePx, 960);
    EXPECT_EQ(line.diagramPath, "d.png");
    EXPECT_EQ(line.panelPath, "p.png");
    ASSERT_EQ(parseChainLine("mode=bars height=-2.5 base=20 lengths=6,10,14", line), "");
    EXPECT_EQ(line.problem, chains::makeProblem(false, 20, {6, 10, 14}, {}, -2.5));
    EXPECT_FALSE(line.processInfo);
}

struct PathCase {
    std::string words;
    std::string path;
};

void PrintTo(const PathCase &c, std::ostream *os) {
    *os << c.words;
}

class ParseLinePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(ParseLinePaths, ReadsThePathAsMeant) {
    TChainLine line;
    ASSERT_EQ(parseChainLine(GetParam().words + " " + defaultChain, line), "");
    EXPECT_EQ(line.diagramPath, GetParam().path);
    EXPECT_EQ(line.problem.lineLen[3], 10);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseLinePaths,
    ::testing::Values(PathCase{"diagram=\"my sheet/q 1.png\"", "my sheet/q 1.png"},
                      PathCase{"diagram=\"tab\there.png\"", "tab\there.png"},
                      PathCase{"diagram=\"say \\\"hi\\\".png\"", "say \"hi\".png"},
                      PathCase{"diagram=\"back\\\\slash.png\"", "back\\slash.png"},
                      PathCase{"diagram=plain\\n.png", "plain\\n.png"},
                      PathCase{"diagram=a=b.png", "a=b.png"},
                      PathCase{"diagram=SHEET.PNG", "SHEET.PNG"},
                      PathCase{"diagram=~/q.v2/b\xc3\xa4r.jpeg", "~/q.v2/b\xc3\xa4r.jpeg"},
                      PathCase{"diagram=\"#1.bmp\"", "#1.bmp"}));

/// The numbers of a JSON array of [x, y] pairs.
std::vector<calc_unit::TVector> pairs(const QJsonValue &value) {
    std::vector<calc_unit::TVector> list;
    for (const QJsonValue &pair : value.toArray())
        list.push_back({pair.toArray()[0].toDouble(), pair.toArray()[1].toDouble()});
    return list;
}

TEST(SolveLine, DefaultChainHangsAtSixtyDegrees) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run("# worksheet 1\n\n" + defaultChain + "\n", answers), 0);
    ASSERT_EQ(answers.size(), 1u);
    const QJsonObject &a = answers[0];
    EXPECT_EQ(a["line"].toInt(), 3);
    EXPECT_TRUE(a["solved"].toBool());
    EXPECT_EQ(a["loops"].toInt(), 14);
    EXPECT_EQ(a["loads"].toArray(), (QJsonArray{1.0, 1.0}));
    EXPECT_EQ(a["log"].toArray(), QJsonArray{});
    EXPECT_EQ(a["elapsed_us"].toDouble(), 1234.567);

    // By symmetry the middle segment lies level, so the outer ones drop 10 over a run of 5:
    // 60 degrees, and the joints stand at (5, 5 sqrt 3) and (15, 5 sqrt 3). The solver stops
    // within 1e-3 of that.
    const double drop = 5 * std::sqrt(3.0);
    const std::vector<calc_unit::TVector> vectors{{5, drop}, {10, 0}, {5, -drop}};
    const std::vector<calc_unit::TVector> joints{{5, drop}, {15, drop}};
    const double angles[] = {60, 0, -60};
    const auto gotVectors = pairs(a["vectors"]);
    const auto gotJoints = pairs(a["joints"]);
    const QJsonArray gotAngles = a["angles"].toArray();
    ASSERT_EQ(gotVectors.size(), 3u);
    ASSERT_EQ(gotJoints.size(), 2u);
    ASSERT_EQ(gotAngles.size(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(gotVectors[i].x, vectors[i].x, 1e-3) << i;
        EXPECT_NEAR(gotVectors[i].y, vectors[i].y, 1e-3) << i;
        EXPECT_NEAR(gotAngles[qsizetype(i)].toDouble(), angles[i], 1e-2) << i;
    }
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_NEAR(gotJoints[k].x, joints[k].x, 1e-3) << k;
        EXPECT_NEAR(gotJoints[k].y, joints[k].y, 1e-3) << k;
    }
}

TEST(SolveLine, BarsUseTheirWeightsAsLoads) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(
        run("mode=bars base=20 lengths=6,10,14\nmode=bars base=20 lengths=8,8,8,8\n", answers), 0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["loads"].toArray(), (QJsonArray{8.0, 12.0}));
    EXPECT_EQ(answers[1]["loads"].toArray(), (QJsonArray{8.0, 8.0, 8.0}));
    EXPECT_EQ(answers[1]["vectors"].toArray().size(), 4);
    EXPECT_EQ(answers[1]["joints"].toArray().size(), 3);
}

TEST(SolveLine, LogListsTheTimeOut) {
    std::vector<QJsonObject> answers;
    run("base=15 lengths=2,2,16 loads=1,1 info=on\n", answers);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["loops"].toInt(), 1000);
    EXPECT_TRUE(answers[0]["log"].toArray().contains(QStringLiteral("time-out")));
}

/// An equilibrium without a shape: every key but the status and the sentence null.
void expectStatusAndSentenceOnly(const QJsonObject &eq) {
    for (const QString &key : eq.keys()) {
        if (key == "status" || key == "sentence") continue;
        EXPECT_TRUE(eq[key].isNull()) << key.toStdString();
    }
}

// The true equilibrium in the answer, by status: the symmetric default chain (segment 1 at 60
// degrees, so H = 1 / tan 60 and T1 = 1 / sin 60), a slack string and a folded bar, a taut chain
// with its unbounded forces null, and a chain too short for its base, all with the same keys
// and the view's sentence where the chain does not simply hang.
TEST(SolveLine, ForcesAnswerTheTrueEquilibrium) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run(defaultChain + " forces=on\n" + "base=15 lengths=2,2,16 loads=1,1 forces=on\n" +
                      "mode=bars base=15 lengths=2,2,16 forces=on\n" +
                      "base=30 lengths=10,10,10 loads=1,2 forces=on\n" +
                      "base=31 lengths=10,10,10 loads=1,1 forces=on\n" + defaultChain + "\n",
                  answers),
              0);
    ASSERT_EQ(answers.size(), 6u);
    const QJsonObject hanging = answers[0]["equilibrium"].toObject();
    EXPECT_EQ(hanging["status"].toString(), QStringLiteral("hanging"));
    EXPECT_TRUE(hanging["sentence"].isNull());
    EXPECT_NEAR(hanging["H"].toDouble(), 1 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(hanging["tensions"][0].toDouble(), 2 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(hanging["V1"].toDouble(), 1, 1e-12);
    EXPECT_NEAR(hanging["joints"][1][0].toDouble(), 15, 1e-12);
    EXPECT_NEAR(hanging["joints"][1][1].toDouble(), 5 * std::sqrt(3.0), 1e-12);
    EXPECT_LE(hanging["balance"].toDouble(), 1e-9);
    EXPECT_LE(hanging["length_error"].toDouble(), 1e-9);
    EXPECT_EQ(hanging["inexact"], QJsonValue(false));
    EXPECT_LT(hanging["step_error"].toDouble(), 5e-4);

    // The first two strings hang straight down to (0, 4) and carry 2 and 1; the 16 hangs loose.
    const QJsonObject slack = answers[1]["equilibrium"].toObject();
    EXPECT_EQ(slack["status"].toString(), QStringLiteral("slack"));
    EXPECT_EQ(slack["tensions"].toArray(), (QJsonArray{2.0, 1.0, 0.0}));
    EXPECT_EQ(slack["joints"][1].toArray(), (QJsonArray{0.0, 4.0}));
    EXPECT_EQ(slack["H"].toDouble(), 0);
    EXPECT_TRUE(slack["step_error"].isNull());
    // Support 1 pulls straight up and support 2 carries nothing; the loose line counts whole.
    EXPECT_EQ(slack["reaction_angles"].toArray(), (QJsonArray{90.0, QJsonValue()}));
    EXPECT_EQ(slack["reactions"].toArray(), (QJsonArray{2.0, 0.0}));
    EXPECT_EQ(slack["total_length"].toDouble(), 20);
    EXPECT_EQ(slack["member_angles"][0].toDouble(), 90);
    EXPECT_EQ(slack["tmax_member"].toInt(), 1);

    const QJsonObject folded = answers[2]["equilibrium"].toObject();
    EXPECT_EQ(folded["status"].toString(), QStringLiteral("folded"));
    EXPECT_LT(folded["tensions"][2].toDouble(), 0);
    EXPECT_NEAR(folded["V1"].toDouble() + folded["V2"].toDouble(), 20, 1e-9);

    const QJsonObject taut = answers[3]["equilibrium"].toObject();
    EXPECT_EQ(taut["status"].toString(), QStringLiteral("taut"));
    EXPECT_TRUE(taut["H"].isNull());
    EXPECT_TRUE(taut["tensions"].isNull());
    EXPECT_TRUE(taut["balance"].isNull());
    EXPECT_TRUE(taut["tmax"].isNull());
    EXPECT_TRUE(taut["tmax_member"].isNull());
    EXPECT_TRUE(taut["reactions"].isNull());
    EXPECT_EQ(taut["length_error"].toDouble(), 0);
    // The straight chain: level members, no sag, pulled along itself at both ends.
    EXPECT_EQ(taut["member_angles"].toArray(), (QJsonArray{0.0, 0.0, 0.0}));
    EXPECT_EQ(taut["sags"].toArray(), (QJsonArray{0.0, 0.0}));
    EXPECT_EQ(taut["reaction_angles"].toArray(), (QJsonArray{0.0, 0.0}));
    EXPECT_EQ(taut["total_length"].toDouble(), 30);
    // Moments about support 2 still hold: loads 1 and 2 at x = 10 and 20 on base 30.
    EXPECT_NEAR(taut["V1"].toDouble(), (1 * 20 + 2 * 10) / 30.0, 1e-12);

    const QJsonObject none = answers[4]["equilibrium"].toObject();
    EXPECT_EQ(none["status"].toString(), QStringLiteral("none"));
    expectStatusAndSentenceOnly(none);
    EXPECT_FALSE(answers[5].contains("equilibrium"));

    // Each status says what happens in the words of its mode, and has the same keys.
    const QJsonValue sentences[] = {
        QJsonValue(), QStringLiteral("line 3 is slack: the others hang straight down"),
        QStringLiteral("bar 3 pushes: the chain folds"),
        QStringLiteral("the lines lie straight: the forces are unbounded"),
        QStringLiteral("no shape: the lines are too short")};
    for (std::size_t i = 0; i < 5; ++i) {
        const QJsonObject eq = answers[i]["equilibrium"].toObject();
        EXPECT_EQ(eq["sentence"], sentences[i]) << i;
        EXPECT_EQ(eq.keys(), hanging.keys()) << i;
    }
}

// A solve that failed answers with its status and the view's sentence, which holds its reason,
// and every other key null.
TEST(SolveLine, AFailedSolveSaysWhy) {
    const calc_unit::TProblem chain;
    calc_unit::TStepResult step;
    calc_unit::solveChain(chain, false, step);
    calc_unit::TEquilibrium eq;
    eq.status = calc_unit::TEquilibriumStatus::failed;
    eq.failure = "no folded shape was found";
    const QJsonObject failed = equilibriumObject(calc_unit::equilibriumAnswer(chain, step, eq));
    EXPECT_EQ(failed["status"].toString(), QStringLiteral("failed"));
    EXPECT_EQ(failed["sentence"].toString(),
              QStringLiteral("no answer: no folded shape was found"));
    EXPECT_EQ(failed.keys(), equilibriumObject(calc_unit::equilibriumAnswer(
                                                   chain, step, calc_unit::trueEquilibrium(chain)))
                                 .keys());
    expectStatusAndSentenceOnly(failed);
}

// An answer holds its chain as the line gave it, so that a key reads without its input file;
// bars repeat their lengths, and their loads are the halves of the bars beside each joint. Any
// base is answered, and any count of segments from 2 to 1000.
TEST(SolveLine, AnswersRepeatTheirChain) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run("lengths=8,7,6,5 base=1000 loads=2,3,4\nmode=bars base=0.1 lengths=0.3,0.1,0.2\n"
                  "base=5000 lengths=2000,2000,2000 loads=1,1\n"
                  "mode=bars base=20 lengths=12,12\n"
                  "base=20 lengths=" +
                      repeated("0.5", 1000) + " loads=" + repeated("1", 999) + "\n",
                  answers),
              0);
    ASSERT_EQ(answers.size(), 5u);
    for (const QJsonObject &a : answers) EXPECT_FALSE(a.contains("error"));
    EXPECT_EQ(answers[2]["base"].toDouble(), 5000);
    EXPECT_TRUE(answers[2]["solved"].toBool());
    EXPECT_EQ(answers[3]["lengths"].toArray(), (QJsonArray{12.0, 12.0}));
    EXPECT_EQ(answers[3]["loads"].toArray(), QJsonArray{12.0});
    EXPECT_EQ(answers[4]["lengths"].toArray().size(), 1000);
    EXPECT_EQ(answers[4]["loads"].toArray().size(), 999);
    EXPECT_EQ(answers[0]["mode"].toString(), QStringLiteral("loads"));
    EXPECT_EQ(answers[0]["base"].toDouble(), 1000);
    EXPECT_EQ(answers[0]["lengths"].toArray(), (QJsonArray{8.0, 7.0, 6.0, 5.0}));
    EXPECT_EQ(answers[0]["loads"].toArray(), (QJsonArray{2.0, 3.0, 4.0}));
    EXPECT_EQ(answers[1]["mode"].toString(), QStringLiteral("bars"));
    EXPECT_EQ(answers[1]["base"].toDouble(), 0.1);
    EXPECT_EQ(answers[1]["lengths"].toArray(), (QJsonArray{0.3, 0.1, 0.2}));
    EXPECT_EQ(answers[1]["loads"].toArray(), (QJsonArray{0.2, 0.15000000000000002}));
}

// The step solver takes three or four segments on level supports stated by their lengths; for
// every other chain its keys are null and the true equilibrium answers alone, also without
// forces=on being asked for. The answer repeats the height, 0 too.
TEST(SolveLine, StepSolverKeysAreNullWhereItDoesNotRun) {
    const struct {
        std::string words;
        bool runs;
        double height;
    } cases[] = {
        {defaultChain, true, 0},
        {"mode=bars base=20 lengths=8,8,8,8", true, 0},
        {"base=20 height=0.5 lengths=10,10,10 loads=1,1", false, 0.5},
        {"base=20 height=-7 lengths=12,12 loads=1", false, -7},
        {"mode=bars base=20 lengths=5,5,5,5,5", false, 0},
        {"base=12 positions=4,8 loads=6,6 depth=1:3", false, 0},
    };
    const char *stepKeys[] = {"solved", "loops",      "vectors", "joints",
                              "angles", "elapsed_us", "log"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words);
        std::vector<QJsonObject> answers;
        ASSERT_EQ(run(c.words + "\n", answers), 0);
        ASSERT_EQ(answers.size(), 1u);
        const QJsonObject &a = answers[0];
        for (const char *key : stepKeys) {
            EXPECT_TRUE(a.contains(key)) << key;
            EXPECT_EQ(a[key].isNull(), !c.runs) << key;
        }
        EXPECT_EQ(a["height"], QJsonValue(c.height));
        EXPECT_FALSE(a.contains("equilibrium"));
    }
}

// The textbook problem of the help and the README, worked by hand. Support 2 stands 3 below
// support 1 at 12; loads of 6 at 4 and 8 make a beam moment of 24 under both, and joint 1, 4
// below support 1, lies 3 below the chord: H = 24 / 3 = 8, V1 = 8, V2 = 4. The members run
// (4, 4), (4, 1), (4, -2): forces 8 sqrt 2, sqrt 68, sqrt 80, the first the largest.
TEST(SolveLine, TextbookProblemAnsweredInFull) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(
        run("base=12 height=-3 positions=4,8 loads=6,6 depth=1:4 units=kN,m forces=on\n", answers),
        0);
    ASSERT_EQ(answers.size(), 1u);
    const QJsonObject &a = answers[0];
    EXPECT_EQ(a["positions"].toArray(), (QJsonArray{4.0, 8.0}));
    EXPECT_EQ(a["depth"].toObject(), (QJsonObject{{"joint", 1}, {"value", 4.0}}));
    EXPECT_EQ(a["units"].toObject(), (QJsonObject{{"force", "kN"}, {"length", "m"}}));
    EXPECT_EQ(a["height"].toDouble(), -3);
    const double r2 = std::sqrt(2.0);
    const double lengths[] = {4 * r2, std::sqrt(17.0), std::sqrt(20.0)};
    ASSERT_EQ(a["lengths"].toArray().size(), 3);
    for (qsizetype k = 0; k < 3; ++k) EXPECT_NEAR(a["lengths"][k].toDouble(), lengths[k], 1e-14);

    const QJsonObject eq = a["equilibrium"].toObject();
    const double deg = 180 / std::acos(-1.0);
    const struct {
        const char *key;
        std::vector<double> values;
    } expected[] = {
        {"joints", {4, 4, 8, 5}},
        {"depths", {4, 5}},
        {"sags", {3, 3}},
        {"tensions", {8 * r2, std::sqrt(68.0), std::sqrt(80.0)}},
        {"member_angles", {45, std::atan(0.25) * deg, -std::atan(0.5) * deg}},
        {"reaction_angles", {45, std::atan(0.5) * deg}},
        {"reactions", {8 * r2, std::sqrt(80.0)}},
        {"H", {8}},
        {"V1", {8}},
        {"V2", {4}},
        {"tmax", {8 * r2}},
        {"total_length", {lengths[0] + lengths[1] + lengths[2]}},
    };
    for (const auto &[key, values] : expected) {
        std::vector<double> got;
        const QJsonValue value = eq[key];
        for (const QJsonValue &item : value.isArray() ? value.toArray() : QJsonArray{value}) {
            if (item.isArray())
                for (const QJsonValue &coordinate : item.toArray())
                    got.push_back(coordinate.toDouble());
            else
                got.push_back(item.toDouble());
        }
        ASSERT_EQ(got.size(), values.size()) << key;
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(got[i], values[i], 1e-12) << key << " " << i;
    }
    EXPECT_EQ(eq["tmax_member"].toInt(), 1);
    EXPECT_TRUE(eq["step_error"].isNull());
}

// The catenary of the chain's length between the same supports: a uniform chain, whose length
// between them is the chain's, and which a chain of many short bars follows closely. No curve is
// as long as a taut chain; a chain without a shape has one, but no distance from it.
TEST(SolveLine, CatenaryOfTheSameLength) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run("mode=bars base=20 height=5 lengths=" + repeated("0.03", 1000) +
                      " catenary=on\n" + "base=30 lengths=10,10,10 loads=1,2 catenary=on\n" +
                      "mode=bars base=5 lengths=1,2,10,1 catenary=on\n" + defaultChain + "\n",
                  answers),
              0);
    ASSERT_EQ(answers.size(), 4u);
    const QJsonObject curve = answers[0]["catenary"].toObject();
    const double a = curve["parameter"].toDouble();
    const double x0 = curve["lowest"][0].toDouble();
    const double y0 = curve["lowest"][1].toDouble();
    // y downward: y(x) = y0 - a (cosh((x - x0) / a) - 1), through (0, 0) and (20, -5), and as
    // long as 1000 bars of 0.03 between them.
    const auto y = [&](double x) { return y0 - a * (std::cosh((x - x0) / a) - 1); };
    EXPECT_NEAR(y(0), 0, 1e-9 * 20);
    EXPECT_NEAR(y(20), -5, 1e-9 * 20);
    EXPECT_NEAR(a * (std::sinh((20 - x0) / a) + std::sinh(x0 / a)), 1000 * 0.03, 1e-9 * 30);
    EXPECT_GT(curve["largest_distance"].toDouble(), 0);
    EXPECT_LT(curve["largest_distance"].toDouble(), 1e-4);

    EXPECT_TRUE(answers[1]["catenary"].isNull());
    EXPECT_TRUE(answers[1].contains("catenary"));
    const QJsonObject tooLong = answers[2]["catenary"].toObject();
    EXPECT_GT(tooLong["parameter"].toDouble(), 0);
    EXPECT_TRUE(tooLong["largest_distance"].isNull());
    EXPECT_FALSE(answers[3].contains("catenary"));
}

/// Appends value to a list of numbers apart by commas, as the shortest decimal of the double.
void appendNumber(std::string &list, double value) {
    if (!list.empty()) list.push_back(',');
    list += calc_unit::shortestText(value);
}

/// The chain of an answer as a line stated by its lengths: mode, base, height, lengths and
/// loads, each number as the answer gives it.
std::string lengthsLine(const QJsonObject &answer) {
    const auto list = [](const QJsonValue &values) {
        std::string text;
        for (const QJsonValue &value : values.toArray()) appendNumber(text, value.toDouble());
        return text;
    };
    return "mode=" + answer["mode"].toString().toStdString() +
           " base=" + calc_unit::shortestText(answer["base"].toDouble()) +
           " height=" + calc_unit::shortestText(answer["height"].toDouble()) +
           " lengths=" + list(answer["lengths"]) + " loads=" + list(answer["loads"]);
}

// A statement by positions is answered with the lengths it comes to. Over random statements of 2
// to 40 segments between supports up to one and a half bases apart in height, each fact in turn,
// the answer's chain read back as a chain stated by lengths hangs its loads at the stated
// positions, meets the fact and has the first answer's joints and forces, within the promise.
TEST(SolveStream, StatementByPositionsReadsBackAsItsLengths) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> unit(0, 1);
    constexpr int statements = 200;
    const char *facts[] = {"depth", "sag", "H", "tmax", "length"};
    std::string input;
    for (int i = 0; i < statements; ++i) {
        const int loads = 1 + static_cast<int>(unit(random) * 39);
        const double base = std::pow(10.0, 2 * unit(random) - 0.5);
        const double height = (3 * unit(random) - 1.5) * base;
        std::string positions, weights;
        std::vector<double> xs;
        double total = 0;
        for (int j = 1; j <= loads; ++j) {
            xs.push_back(base * (j - 0.5 + 0.8 * (unit(random) - 0.5)) / loads);
            const double w = std::pow(10.0, 2 * unit(random) - 1);
            total += w;
            appendNumber(positions, xs.back());
            appendNumber(weights, w);
        }
        const int joint = 1 + static_cast<int>(unit(random) * loads);
        const double sag = base * (0.05 + 0.45 * unit(random));
        const double span = std::hypot(base, height);
        std::string fact = std::string(facts[i % 5]) + "=";
        switch (i % 5) {
            case 0:
                // The chord lies height x / base above support 1 at x.
                fact += std::to_string(joint) + ":" +
                        calc_unit::shortestText(sag - height * xs[joint - 1] / base);
                break;
            case 1:
                fact += std::to_string(joint) + ":" + calc_unit::shortestText(sag);
                break;
            case 2:
            case 3:
                // More than all the loads together: a largest force some chain reaches.
                fact += calc_unit::shortestText(total * (1 + 4 * unit(random)));
                break;
            default:
                fact += calc_unit::shortestText(span * (1.01 + 0.5 * unit(random)));
        }
        input += "base=" + calc_unit::shortestText(base) +
                 " height=" + calc_unit::shortestText(height) + " positions=" + positions +
                 " loads=" + weights + " " + fact + " forces=on\n";
    }
    std::vector<QJsonObject> stated;
    ASSERT_EQ(run(input, stated), 0);
    ASSERT_EQ(stated.size(), static_cast<std::size_t>(statements));
    std::string back;
    for (const QJsonObject &a : stated) back += lengthsLine(a) + " forces=on\n";
    std::vector<QJsonObject> read;
    ASSERT_EQ(run(back, read), 0);
    ASSERT_EQ(read.size(), stated.size());

    std::istringstream lines(input);
    for (std::size_t i = 0; i < stated.size(); ++i) {
        std::string line;
        std::getline(lines, line);
        SCOPED_TRACE(line);
        const QJsonObject first = stated[i]["equilibrium"].toObject();
        const QJsonObject again = read[i]["equilibrium"].toObject();
        ASSERT_EQ(again["status"].toString(), QStringLiteral("hanging"));
        EXPECT_FALSE(again["inexact"].toBool());
        const double span =
            std::hypot(stated[i]["base"].toDouble(), stated[i]["height"].toDouble());
        double largestLoad = 0;
        for (const QJsonValue &w : stated[i]["loads"].toArray())
            largestLoad = std::max(largestLoad, w.toDouble());
        const QJsonArray positions = stated[i]["positions"].toArray();
        const int n = static_cast<int>(positions.size()) + 1;
        ASSERT_EQ(again["joints"].toArray().size(), n - 1);
        for (qsizetype j = 0; j + 1 < n; ++j) {
            EXPECT_NEAR(again["joints"][j][0].toDouble(), positions[j].toDouble(), 1e-9 * span);
            for (const int xy : {0, 1})
                EXPECT_NEAR(again["joints"][j][xy].toDouble(), first["joints"][j][xy].toDouble(),
                            1e-9 * span);
        }
        for (qsizetype k = 0; k < n; ++k)
            EXPECT_NEAR(again["tensions"][k].toDouble(), first["tensions"][k].toDouble(),
                        1e-9 * largestLoad);
        const QJsonObject &a = stated[i];
        if (a.contains("depth")) {
            const QJsonObject depth = a["depth"].toObject();
            EXPECT_NEAR(again["depths"][depth["joint"].toInt() - 1].toDouble(),
                        depth["value"].toDouble(), 1e-9 * span);
        } else if (a.contains("sag")) {
            const QJsonObject sag = a["sag"].toObject();
            EXPECT_NEAR(again["sags"][sag["joint"].toInt() - 1].toDouble(), sag["value"].toDouble(),
                        1e-9 * span);
        } else if (a.contains("H")) {
            EXPECT_NEAR(again["H"].toDouble(), a["H"].toDouble(), 1e-9 * a["H"].toDouble());
        } else if (a.contains("tmax")) {
            EXPECT_NEAR(again["tmax"].toDouble(), a["tmax"].toDouble(),
                        1e-9 * a["tmax"].toDouble());
        } else {
            EXPECT_NEAR(again["total_length"].toDouble(), a["length"].toDouble(), 1e-9 * span);
        }
    }
}

// Without the time, or with a file named, the answers differ from the plain ones in those keys
// alone.
TEST(SolveStream, NoTimeAndFileChangeOnlyTheirKeys) {
    const std::string input = defaultChain + " forces=on\nbase=20\n";
    std::vector<QJsonObject> plain, marked;
    ASSERT_EQ(run(input, plain), 1);
    ASSERT_EQ(run(input, marked, {.time = false, .file = "sheet 1.txt"}), 1);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_FALSE(marked[0].contains("elapsed_us"));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(marked[i]["file"].toString(), QStringLiteral("sheet 1.txt"));
        marked[i].remove(QStringLiteral("file"));
        plain[i].remove(QStringLiteral("elapsed_us"));
        EXPECT_EQ(marked[i], plain[i]) << i;
    }
}

/// Reads CSV as RFC 4180 writes it: records end in CRLF, a quoted cell may hold commas, line
/// breaks and quotes written twice.
std::vector<std::vector<std::string>> readCsv(const std::string &text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string cell;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                cell.push_back(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                cell.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            record.push_back(std::move(cell));
            cell.clear();
            records.push_back(std::move(record));
            record.clear();
            ++i;
        } else {
            cell.push_back(c);
        }
    }
    EXPECT_TRUE(cell.empty() && record.empty() && !quoted) << "CSV ends inside a record";
    return records;
}

/// The value of a cell as its JSON counterpart: numbers and booleans as the JSON writes them.
std::string cellText(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return {};
    if (value.isBool()) return value.toBool() ? "true" : "false";
    if (value.isString()) return value.toString().toStdString();
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2).toStdString();
}

/// The output of a CSV run over input, as records.
std::vector<std::vector<std::string>> csvRun(const std::string &input, const TRunOptions &csv,
                                             int status) {
    std::istringstream in(input);
    std::ostringstream out;
    TStopwatch stopwatch = fakeStopwatch();
    EXPECT_EQ(solveStream(in, out, stopwatch, csv), status);
    return readCsv(out.str());
}

// CSV holds the JSON answers' values, cell for cell under one header numbered to the longest
// chain, empty where a value does not exist or a shorter chain has none; an error's text, quotes
// and commas and all, reads back whole.
TEST(SolveStream, CsvReadsBackAsTheJsonAnswers) {
    const std::string input =
        defaultChain + " forces=on catenary=on\n" + "mode=bars base=15 lengths=2,2,16,3\n" +
        "base=31 lengths=10,10,10 loads=1,1 forces=on\n" + "a\"b,c=1 " + defaultChain + "\n" +
        "base=30 lengths=10,10,10 loads=1,2 forces=on\n" +
        "base=12 height=-3 positions=4,8 loads=6,6 depth=1:4 forces=on\n" +
        "mode=bars base=20 height=2 lengths=4,4,4,4,4,4 forces=on catenary=on\n";
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run(input, answers), 1);
    const auto records = csvRun(input, {.format = TFormat::csv}, 1);
    ASSERT_EQ(records.size(), answers.size() + 1);
    const std::vector<std::string> &header = records[0];
    const auto column = [&](const std::string &name) {
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << name;
        return static_cast<std::size_t>(at - header.begin());
    };
    constexpr int segments = 6;
    EXPECT_EQ(std::count(header.begin(), header.end(), "L" + std::to_string(segments)), 1);
    EXPECT_EQ(std::count(header.begin(), header.end(), "L" + std::to_string(segments + 1)), 0);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject &a = answers[i];
        const std::vector<std::string> &row = records[i + 1];
        ASSERT_EQ(row.size(), header.size());
        const QJsonObject eq = a["equilibrium"].toObject();
        const QJsonObject curve = a["catenary"].toObject();
        const auto cell = [&](const std::string &name) { return row[column(name)]; };
        for (const char *key : {"line", "mode", "base", "height", "solved", "loops", "elapsed_us"})
            EXPECT_EQ(cell(key), cellText(a[key])) << key;
        EXPECT_EQ(cell("error"), a.contains("error")
                                     ? "line " + cellText(a["line"]) + ": " + cellText(a["error"])
                                     : "");
        // The step solver's unfinished shape stays in the JSON, as the window draws it, and out
        // of the table.
        const bool solved = a["solved"].toBool();
        const QJsonValue stepJoints = solved ? a["joints"] : QJsonValue();
        const QJsonValue stepAngles = solved ? a["angles"] : QJsonValue();
        for (const char *key : {"status", "sentence", "H", "V1", "V2", "step_error", "inexact",
                                "total_length", "tmax", "tmax_member"})
            EXPECT_EQ(cell(key), cellText(eq[key])) << key;
        EXPECT_EQ(cell("catenary_parameter"), cellText(curve["parameter"]));
        EXPECT_EQ(cell("catenary_x"), cellText(curve["lowest"][0]));
        EXPECT_EQ(cell("catenary_y"), cellText(curve["lowest"][1]));
        EXPECT_EQ(cell("catenary_distance"), cellText(curve["largest_distance"]));
        EXPECT_EQ(cell("reaction_angle1"), cellText(eq["reaction_angles"][0]));
        EXPECT_EQ(cell("reaction_angle2"), cellText(eq["reaction_angles"][1]));
        EXPECT_EQ(cell("R1"), cellText(eq["reactions"][0]));
        EXPECT_EQ(cell("R2"), cellText(eq["reactions"][1]));
        const std::pair<const char *, QJsonValue> members[] = {{"L", a["lengths"]},
                                                               {"a", stepAngles},
                                                               {"T", eq["tensions"]},
                                                               {"A", eq["member_angles"]}};
        const std::pair<const char *, QJsonValue> joints[] = {
            {"W", a["loads"]}, {"sag", eq["sags"]}, {"depth", eq["depths"]}};
        for (qsizetype k = 0; k < segments; ++k) {
            const std::string n = std::to_string(k + 1);
            for (const auto &[name, values] : members)
                EXPECT_EQ(cell(name + n), cellText(values[k])) << name << n;
            if (k + 1 == segments) continue;
            for (const auto &[name, values] : joints)
                EXPECT_EQ(cell(name + n), cellText(values[k])) << name << n;
            EXPECT_EQ(cell("x" + n), cellText(stepJoints[k][0]));
            EXPECT_EQ(cell("y" + n), cellText(stepJoints[k][1]));
            EXPECT_EQ(cell("X" + n), cellText(eq["joints"][k][0]));
            EXPECT_EQ(cell("Y" + n), cellText(eq["joints"][k][1]));
        }
    }
    EXPECT_EQ(records[4][column("error")], "line 4: unknown key 'a\"b,c'");
    EXPECT_FALSE(answers[2]["solved"].toBool());
    EXPECT_EQ(answers[2]["joints"].toArray().size(), 2);
    EXPECT_EQ(records[3][column("x1")], "");
    EXPECT_EQ(records[3][column("a1")], "");
    // Only its shape is left out: how many steps it took before it gave up still counts.
    EXPECT_NE(records[3][column("loops")], "");
    EXPECT_EQ(records[3][column("solved")], "false");
    EXPECT_EQ(records[3][column("sentence")], "no shape: the lines are too short");
    EXPECT_EQ(records[5][column("T1")], "");
    EXPECT_NEAR(std::stod(records[6][column("X2")]), 8, 1e-12);
    EXPECT_EQ(records[7][column("L6")], "4");
    EXPECT_EQ(records[1][column("L4")], "");
}

// The header in full: the chain, the step solver's answer, the true equilibrium's, the
// catenary's, the error. A file column comes with several files and elapsed_us with the time;
// units add a column of their own, and a unit to every column of forces or lengths where the
// lines that give units agree on it.
TEST(SolveStream, CsvHeaderNamesEveryColumnAndItsUnit) {
    const std::string twoSegments = "base=20 lengths=12,12 loads=1";
    const std::vector<std::vector<std::string>> plain =
        csvRun(twoSegments + "\n", {.format = TFormat::csv, .time = false}, 0);
    ASSERT_EQ(plain.size(), 2u);
    const std::string names =
        "line,mode,base,height,L1,L2,W1,solved,loops,x1,y1,a1,a2,status,sentence,T1,T2,H,V1,V2,"
        "step_error,inexact,X1,Y1,A1,A2,sag1,depth1,total_length,tmax,tmax_member,R1,R2,"
        "reaction_angle1,reaction_angle2,catenary_parameter,catenary_x,catenary_y,"
        "catenary_distance,error";
    EXPECT_EQ(calc_unit::csvHeader(calc_unit::csvColumns({}, {.time = false})),
              "line,mode,base,height,solved,loops,status,sentence,H,V1,V2,step_error,inexact,"
              "total_length,tmax,tmax_member,R1,R2,reaction_angle1,reaction_angle2,"
              "catenary_parameter,catenary_x,catenary_y,catenary_distance,error\r\n");
    std::string header;
    for (const std::string &name : plain[0]) header += (header.empty() ? "" : ",") + name;
    EXPECT_EQ(header, names);

    const auto headerOf = [](const std::string &input) {
        const auto records = csvRun(input, {.format = TFormat::csv, .file = "f"}, 0);
        return records.empty() ? std::vector<std::string>() : records[0];
    };
    const std::vector<std::string> units =
        headerOf(twoSegments + " units=kN,m\n" + twoSegments + "\n");
    for (const char *name : {"line",
                             "file",
                             "mode",
                             "base (m)",
                             "height (m)",
                             "units",
                             "L2 (m)",
                             "W1 (kN)",
                             "x1 (m)",
                             "a1",
                             "elapsed_us",
                             "T2 (kN)",
                             "H (kN)",
                             "V2 (kN)",
                             "step_error",
                             "X1 (m)",
                             "Y1 (m)",
                             "A1",
                             "sag1 (m)",
                             "depth1 (m)",
                             "total_length (m)",
                             "tmax (kN)",
                             "tmax_member",
                             "R2 (kN)",
                             "reaction_angle1",
                             "catenary_parameter (m)",
                             "catenary_distance (m)",
                             "error"})
        EXPECT_EQ(std::count(units.begin(), units.end(), name), 1) << name;
    // Lines that name different forces leave the force columns without a unit.
    const std::vector<std::string> mixed =
        headerOf(twoSegments + " units=kN,m\n" + twoSegments + " units=N,m\n");
    for (const char *name : {"units", "T1", "W1", "L1 (m)", "Y1 (m)"})
        EXPECT_EQ(std::count(mixed.begin(), mixed.end(), name), 1) << name;
    const auto records = csvRun(twoSegments + " units=kN,m\n" + twoSegments + " units=N,m\n",
                                {.format = TFormat::csv}, 0);
    ASSERT_EQ(records.size(), 3u);
    const auto at = std::find(records[0].begin(), records[0].end(), "units") - records[0].begin();
    EXPECT_EQ(records[1][static_cast<std::size_t>(at)], "kN,m");
    EXPECT_EQ(records[2][static_cast<std::size_t>(at)], "N,m");
}

// Sideways loads, rings and stretch answer what they add, in JSON keys and CSV columns that a run
// without them never shows: the statement again, each member's length as it lies, and with ea
// each one's stretched length and extension.
TEST(SolveStream, SidewaysLoadsRingsAndStretchAddTheirKeysAndColumns) {
    const std::string lines =
        "base=24 lengths=13,13 loads=1 hloads=1 forces=on\n"
        "base=60 lengths=30,60 loads=1 rings=1 forces=on\n"
        "base=20 lengths=10,10 loads=1 ea=100 forces=on\n";
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run(lines + defaultChain + " forces=on\n", answers), 0);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0]["hloads"].toArray(), (QJsonArray{1.0}));
    const QJsonObject sideways = answers[0]["equilibrium"].toObject();
    EXPECT_NEAR(sideways["H"].toDouble(), 1.7, 1e-12);
    EXPECT_NEAR(sideways["reactions"][1].toDouble(), 91.0 / 120, 1e-12);
    EXPECT_NEAR(sideways["member_lengths"][0].toDouble(), 13, 1e-12);
    EXPECT_FALSE(sideways.contains("stretched_lengths"));
    EXPECT_EQ(answers[1]["rings"].toArray(), (QJsonArray{1}));
    const QJsonObject ring = answers[1]["equilibrium"].toObject();
    EXPECT_NEAR(ring["joints"][0][0].toDouble(), 30, 1e-12);
    EXPECT_NEAR(ring["member_lengths"][0].toDouble(), 45, 1e-12);
    EXPECT_NEAR(ring["member_lengths"][1].toDouble(), 45, 1e-12);
    EXPECT_EQ(answers[2]["ea"].toArray(), (QJsonArray{100.0}));
    const QJsonObject elastic = answers[2]["equilibrium"].toObject();
    const double T = elastic["tensions"][0].toDouble();
    EXPECT_NEAR(elastic["stretched_lengths"][0].toDouble(), 10 * (1 + T / 100), 1e-12);
    EXPECT_NEAR(elastic["extensions"][1].toDouble(), 10 * T / 100, 1e-12);
    for (const char *key : {"hloads", "rings", "ea"}) EXPECT_FALSE(answers[3].contains(key));
    for (const char *key : {"member_lengths", "stretched_lengths", "extensions"})
        EXPECT_FALSE(answers[3]["equilibrium"].toObject().contains(key)) << key;

    const auto records = csvRun(lines, {.format = TFormat::csv, .time = false}, 0);
    ASSERT_EQ(records.size(), 4u);
    const std::vector<std::string> &header = records[0];
    const auto cell = [&](std::size_t row, const std::string &name) {
        const auto at = std::find(header.begin(), header.end(), name);
        return at == header.end() ? std::string("no column") : records[row][at - header.begin()];
    };
    EXPECT_EQ(cell(1, "HW1"), "1");
    EXPECT_EQ(cell(2, "HW1"), "");
    EXPECT_EQ(cell(2, "rings"), "1");
    EXPECT_EQ(cell(3, "EA2"), "100");
    EXPECT_NEAR(std::stod(cell(2, "member_length1")), 45, 1e-12);
    EXPECT_EQ(cell(1, "stretched_length1"), "");
    EXPECT_NEAR(std::stod(cell(3, "extension1")), 10 * T / 100, 1e-12);
    const auto plain = csvRun(defaultChain + "\n", {.format = TFormat::csv, .time = false}, 0);
    for (const char *name : {"HW1", "rings", "EA1", "member_length1", "stretched_length1"})
        EXPECT_EQ(std::count(plain[0].begin(), plain[0].end(), name), 0) << name;
}

// A cable answers its own keys after a chain's, in the equilibrium and at the top level where
// its base is found; a chain's answer has none of them.
TEST(SolveCable, AnswersItsOwnKeys) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run("q=2 length=625 sag=25 at=0,311.16495530214473,700 parabola=on\n" + defaultChain +
                      " forces=on\n",
                  answers),
              0);
    ASSERT_EQ(answers.size(), 2u);
    const QJsonObject cable = answers[0];
    EXPECT_NEAR(cable["base"].toDouble(), 622.33, 0.01);
    EXPECT_EQ(cable["q"].toDouble(), 2);
    EXPECT_EQ(cable["length"].toDouble(), 625);
    EXPECT_EQ(cable["sag"].toDouble(), 25);
    const QJsonObject eq = cable["equilibrium"].toObject();
    EXPECT_EQ(eq["status"].toString(), "hanging");
    EXPECT_NEAR(eq["sag"].toDouble(), 25, 1e-9);
    EXPECT_NEAR(eq["parameter"].toDouble() * 2, eq["H"].toDouble(), 1e-9);
    EXPECT_EQ(eq["tmin"].toDouble(), eq["H"].toDouble());
    EXPECT_EQ(eq["lowest"].toArray(), eq["tmin_at"].toArray());
    EXPECT_EQ(eq["support_angles"].toArray().size(), 2);
    const QJsonArray points = eq["points"].toArray();
    ASSERT_EQ(points.size(), 3);
    // At support 1: no depth, no sag, the pull at the support; off the span, nulls.
    EXPECT_EQ(points[0].toArray()[1].toDouble(), 0);
    EXPECT_NEAR(points[0].toArray()[3].toDouble(), eq["tmax"].toDouble(), 1e-9);
    EXPECT_NEAR(points[1].toArray()[2].toDouble(), 25, 1e-9);
    EXPECT_NEAR(points[1].toArray()[4].toDouble(), 0, 1e-9);
    EXPECT_TRUE(points[2].toArray()[1].isNull());
    const QJsonObject parabola = cable["parabola"].toObject();
    const QJsonObject difference = parabola["difference"].toObject();
    for (const char *key : {"H", "sag", "tmax", "total_length"})
        EXPECT_NEAR(
            difference[key].toDouble(),
            parabola[key].toDouble() - eq[key == std::string("sag") ? "sag" : key].toDouble(),
            1e-9 * std::fabs(parabola[key].toDouble()))
            << key;
    const QJsonObject chain = answers[1]["equilibrium"].toObject();
    for (const char *key : {"tmin", "lowest", "vertex", "sag", "parameter", "points"})
        EXPECT_FALSE(chain.contains(key)) << key;
}

// A cable stated by its arcs' lengths needs no fact: the arcs keep their lengths and the
// supports carry the point load and the arcs' weight.
TEST(SolveCable, ArcsOfGivenLengths) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run("base=20 lengths=10,12 loads=1 q=0.5 forces=on\n"
                  "base=20 lengths=10,10 loads=1 q=0.5 forces=on\n",
                  answers),
              0);
    ASSERT_EQ(answers.size(), 2u);
    const QJsonObject eq = answers[0]["equilibrium"].toObject();
    EXPECT_EQ(eq["status"].toString(), "hanging");
    EXPECT_EQ(answers[0]["lengths"].toArray(), (QJsonArray{10, 12}));
    EXPECT_NEAR(eq["total_length"].toDouble(), 22, 1e-12);
    EXPECT_NEAR(eq["V1"].toDouble() + eq["V2"].toDouble(), 1 + 0.5 * 22, 1e-12);
    EXPECT_FALSE(eq["inexact"].toBool());
    EXPECT_EQ(answers[1]["equilibrium"].toObject()["status"].toString(), "taut");
}

struct CableParseCase {
    const char *name;
    const char *line;
    const char *error;
};

class CableParseErrors : public ::testing::TestWithParam<CableParseCase> {};

TEST_P(CableParseErrors, NamesTheFault) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run(std::string(GetParam().line) + "\n", answers), 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["error"].toString().toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CableParseErrors,
    ::testing::Values(CableParseCase{"atNotANumber", "base=10 q=1 sag=1 at=1,x",
                                     "at: 'x' is not a finite number"},
                      CableParseCase{"parabolaNotOnOrOff", "base=10 q=1 sag=1 parabola=yes",
                                     "parabola: 'yes' is not on or off"},
                      CableParseCase{"qNotPositive", "base=10 q=0 sag=1",
                                     "q: '0' is not a finite positive number"},
                      CableParseCase{"angleNotANumber", "base=10 q=1 angle1=steep",
                                     "angle1: 'steep' is not a number of degrees"},
                      CableParseCase{
                          "diagramOfACable", "base=10 q=1 sag=1 diagram=d.png",
                          "diagram: a cable under a distributed load is answered in numbers only"},
                      CableParseCase{"loadsWithoutPlaces", "base=10 q=1 loads=1 sag=1",
                                     "loads: give positions= or lengths= with them"}),
    [](const auto &p) { return std::string(p.param.name); });

// The CSV names a cable's columns with their units only where a cable is among its answers.
TEST(SolveCable, CsvColumnsWithTheirUnits) {
    const auto records =
        csvRun("base=100 w=2 sag=10 at=50 parabola=on units=kN,m\n" + defaultChain +
                   "\nbase=600 q=2 length=625 parabola=on units=kN,m\n",
               {.format = TFormat::csv, .time = false}, 0);
    ASSERT_EQ(records.size(), 4u);
    const std::vector<std::string> &header = records[0];
    const auto column = [&](const std::string &name) {
        const auto at = std::find(header.begin(), header.end(), name);
        EXPECT_NE(at, header.end()) << name;
        return static_cast<std::size_t>(at - header.begin());
    };
    EXPECT_EQ(records[1][column("w (kN/m)")], "2");
    EXPECT_EQ(records[1][column("tmin (kN)")], "250");
    EXPECT_EQ(records[1][column("sag_mid (m)")], "10");
    EXPECT_EQ(records[1][column("P1_depth (m)")], "10");
    EXPECT_EQ(records[1][column("parabola_H (kN)")], "");
    EXPECT_NE(records[3][column("parabola_H (kN)")], "");
    EXPECT_EQ(records[2][column("tmin (kN)")], "");
    for (const char *name :
         {"lowest_x (m)", "vertex_y (m)", "sag_max (m)", "sag_max_at (m)", "support_angle1",
          "parameter (m)", "P1_pull (kN)", "P1_angle", "parabola_dtotal_length (m)"})
        column(name);
    const auto chains = csvRun(defaultChain + " forces=on\n", {.format = TFormat::csv}, 0);
    EXPECT_EQ(std::count(chains[0].begin(), chains[0].end(), "tmin"), 0);
}

TEST(SolveStream, BadLinesAreAnsweredAndSetTheStatus) {
    std::string longLine(maxLineBytes + 10, 'x');
    std::vector<QJsonObject> answers;
    EXPECT_EQ(run(defaultChain + "\r\n" + "base=20\n" + longLine + "\n" +
                      std::string("\x00\xff\xfe\n", 4) + "  # note\n\t\n" + defaultChain,
                  answers),
              1);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_TRUE(answers[0]["solved"].toBool());
    EXPECT_EQ(answers[1], errorObject(2, "missing key 'lengths'"));
    EXPECT_EQ(answers[2], errorObject(3, "line longer than 65536 bytes"));
    EXPECT_EQ(answers[3]["line"].toInt(), 4);
    EXPECT_TRUE(answers[3].contains("error"));
    EXPECT_EQ(answers[4]["line"].toInt(), 7);
    EXPECT_TRUE(answers[4]["solved"].toBool());

    EXPECT_EQ(run("", answers), 0);
    EXPECT_TRUE(answers.empty());
}

// Once an answer cannot be written the run ends: reading on would only lose more answers.
TEST(SolveStream, EndsAtTheFirstAnswerThatCannotBeWritten) {
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    TDescriptorWriter writer(full.handle());
    std::ostream out(&writer);
    const std::string first = defaultChain + "\n";
    std::istringstream in(first + "base=20\n" + defaultChain + "\n");
    TStopwatch stopwatch = fakeStopwatch();
    EXPECT_EQ(solveStream(in, out, stopwatch), statusFailed);
    EXPECT_EQ(writer.error(), ENOSPC);
    EXPECT_EQ(in.tellg(), std::streampos(first.size()));
}

// A caller may hand the tool non-blocking descriptors: reading and writing then wait for the
// pipe instead of failing, and every answer arrives whole and in order.
TEST(SolveStream, NonBlockingPipesLoseNothing) {
    constexpr int lineCount = 300;
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(output), 0);
    // A small pipe fills after a few answers, so the tool meets a full pipe again and again.
    ::fcntl(output[1], F_SETPIPE_SZ, 4096);
    ASSERT_EQ(::fcntl(input[0], F_SETFL, O_NONBLOCK), 0);
    ASSERT_EQ(::fcntl(output[1], F_SETFL, O_NONBLOCK), 0);
    std::string text;
    for (int i = 0; i < lineCount; ++i) text += defaultChain + " info=on\n";
    std::thread feeder([&] {
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t put = ::write(input[1], text.data() + at, text.size() - at);
            if (put <= 0) break;
            at += static_cast<std::size_t>(put);
        }
        ::close(input[1]);
    });
    std::string answers;
    std::thread drain([&] {
        char chunk[1000];
        for (ssize_t got; (got = ::read(output[0], chunk, sizeof chunk)) > 0;)
            answers.append(chunk, static_cast<std::size_t>(got));
    });
    {
        TDescriptorReader reader(input[0]);
        TDescriptorWriter writer(output[1]);
        std::istream in(&reader);
        std::ostream out(&writer);
        TStopwatch stopwatch = fakeStopwatch();
        EXPECT_EQ(solveStream(in, out, stopwatch), statusSolved);
        EXPECT_EQ(reader.error(), 0);
        EXPECT_EQ(writer.error(), 0);
    }
    ::close(output[1]);
    feeder.join();
    drain.join();
    ::close(input[0]);
    ::close(output[0]);
    std::istringstream lines(answers);
    int lineNo = 0;
    for (std::string line; std::getline(lines, line);) {
        const QJsonObject answer =
            QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        EXPECT_EQ(answer["line"].toInt(), ++lineNo);
        EXPECT_TRUE(answer["solved"].toBool()) << line;
    }
    EXPECT_EQ(lineNo, lineCount);
}

/// An answer without the keys that depend on where and when the chain was solved.
QJsonObject placeless(QJsonObject answer) {
    answer.remove(QStringLiteral("line"));
    answer.remove(QStringLiteral("elapsed_us"));
    return answer;
}

// Chains that leave different traces (vectors of a four-segment layout that rejects its start,
// a full log, bars' loads): each answer is the same wherever the chain stands in the list.
TEST(SolveStream, AnswersDoNotDependOnOrder) {
    const std::vector<std::string> chains{
        "base=20 lengths=8,8,8,8 loads=1,1,1 info=on",
        "base=20 lengths=4,4,4,4 loads=1,1,1 info=on",
        "mode=bars base=20 lengths=6,10,14",
        "base=15 lengths=2,2,16 loads=1,1 info=on",
        "base=20 lengths=16,17,1,11 loads=0.1,1,0.1 info=on",
        "mode=bars base=20 lengths=8,8,8,8",
        "base=12 lengths=10,10,10 loads=1,2",
        "base=20 lengths=10,10,10 loads=50,0.1",
    };
    std::vector<std::size_t> order(chains.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto answersIn = [&](const std::vector<std::size_t> &o) {
        std::string input;
        for (std::size_t i : o) input += chains[i] + "\n";
        std::vector<QJsonObject> answers;
        EXPECT_EQ(run(input, answers), 0);
        std::vector<QJsonObject> byChain(chains.size());
        for (std::size_t k = 0; k < o.size() && k < answers.size(); ++k)
            byChain[o[k]] = placeless(answers[k]);
        return byChain;
    };
    const std::vector<QJsonObject> inOrder = answersIn(order);
    EXPECT_EQ(inOrder[1]["log"].toArray().size(), 4);
    std::vector<std::size_t> reversed(order.rbegin(), order.rend());
    EXPECT_EQ(answersIn(reversed), inOrder);
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::size_t> shuffled = order;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        EXPECT_EQ(answersIn(shuffled), inOrder);
    }
}

TEST(Json, NumbersReadBackAsTheSameDouble) {
    const double values[] = {0.1,
                             2.3,
                             1.0 / 3,
                             -0.5,
                             123456789.123456789,
                             5e-324,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             std::nextafter(1.0, 2.0),
                             std::nextafter(1e21, 0.0)};
    for (double value : values) {
        const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        double back = 0;
        const auto [ptr, ec] =
            std::from_chars(text.data() + 1, text.data() + text.size() - 1, back);
        EXPECT_EQ(ec, std::errc()) << text.toStdString();
        EXPECT_EQ(ptr, text.data() + text.size() - 1) << text.toStdString();
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text.toStdString();
    }
}

class Pictures : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    std::string path(const char *name) { return dir.filePath(name).toStdString(); }
    /// The names in the folder, so that a test sees any file left behind, temporary or not.
    QStringList names() {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};

// The step solver's chain and ones only the exact solver answers, whose shape the pictures show
// in the view that holds it; the panel alone needs that answer too.
TEST_F(Pictures, WrittenAsTheWindowDrawsThem) {
    ASSERT_TRUE(dir.isValid());
    for (const std::string &words : {defaultChain, std::string("base=20 lengths=12,12 loads=1"),
                                     std::string("base=20 height=4 lengths=10,10,10 loads=1,1")}) {
        std::vector<QJsonObject> answers;
        ASSERT_EQ(run(words + " diagram=" + path("d.png") + "\n" + words + " panel=\"" +
                          path("the panel.png") + "\"\n",
                      answers),
                  0);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_FALSE(answers[0].contains("error"));
        EXPECT_FALSE(answers[1].contains("error"));

        TChainLine line;
        ASSERT_EQ(parseChainLine(words, line), "");
        const calc_unit::TProblem &chain = line.problem;
        calc_unit::TStepResult step;
        calc_unit::solveChain(chain, false, step);
        const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(chain);
        QImage diagram(Unit1::diagramWidth, Unit1::diagramHeight, QImage::Format_RGB32);
        QImage panel(Unit1::panelWidth, Unit1::panelHeight, QImage::Format_RGB32);
        {
            Unit1::TCanvas canvas(&diagram);
            Unit1::drawDiagram(canvas, Unit1::chainPicture(chain, step, eq), Unit1::diagramWidth,
                               Unit1::diagramHeight);
        }
        {
            // The fake clock's step, written as the panel writes every span.
            Unit1::TCanvas canvas(&panel);
            Unit1::paintResults(canvas, chain, step, eq, false, Unit1::panelWidth,
                                Unit1::panelHeight, QStringLiteral("1234.567"));
        }
        EXPECT_EQ(
            QImage(QString::fromStdString(path("d.png"))).convertToFormat(QImage::Format_RGB32),
            diagram)
            << words;
        EXPECT_EQ(QImage(QString::fromStdString(path("the panel.png")))
                      .convertToFormat(QImage::Format_RGB32),
                  panel)
            << words;
        EXPECT_EQ(names(), (QStringList{"d.png", "the panel.png"}));
    }
}

TEST_F(Pictures, PolygonAsTheViewDrawsIt) {
    std::vector<QJsonObject> answers;
    ASSERT_EQ(run("mode=bars base=15 lengths=2,2,16 polygon=" + path("f.png") + "\n", answers), 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].contains("equilibrium"));
    TChainLine line;
    ASSERT_EQ(parseChainLine("mode=bars base=15 lengths=2,2,16", line), "");
    const calc_unit::TProblem &chain = line.problem;
    QImage polygon(Unit1::polygonSize, Unit1::polygonSize, QImage::Format_RGB32);
    {
        Unit1::TCanvas canvas(&polygon);
        Unit1::drawForcePolygon(canvas, chain, calc_unit::trueEquilibrium(chain),
                                Unit1::polygonSize, Unit1::polygonSize, true);
    }
    const QImage written(QString::fromStdString(path("f.png")));
    EXPECT_EQ(written.size(), QSize(600, 600));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), polygon);
}

// overlay=on draws the true shape on the diagram as the window does, also over a chain only the
// exact solver answers; a chain without a shape has none to draw, and its diagram is the plain
// one.
TEST_F(Pictures, OverlayDrawsTheTrueShapeOnTheDiagram) {
    for (const char *words :
         {"mode=bars base=15 lengths=2,2,16", "base=15 lengths=2,2,16 loads=1,1",
          "base=31 lengths=10,10,10 loads=1,1", "mode=bars base=20 lengths=5,5,5,5,5"}) {
        std::vector<QJsonObject> answers;
        ASSERT_EQ(run(std::string(words) + " overlay=on diagram=" + path("o.png") + "\n", answers),
                  0);
        TChainLine line;
        ASSERT_EQ(parseChainLine(words, line), "");
        const calc_unit::TProblem &problem = line.problem;
        calc_unit::TStepResult step;
        calc_unit::solveChain(problem, false, step);
        const calc_unit::TEquilibrium eq = calc_unit::trueEquilibrium(problem);
        const Unit1::TChainPicture chain = Unit1::chainPicture(problem, step, eq);
        QImage diagram(Unit1::diagramWidth, Unit1::diagramHeight, QImage::Format_RGB32);
        QImage plain(Unit1::diagramWidth, Unit1::diagramHeight, QImage::Format_RGB32);
        {
            Unit1::TCanvas canvas(&diagram);
            Unit1::drawDiagram(canvas, chain, Unit1::diagramWidth, Unit1::diagramHeight);
            Unit1::drawTrueShape(canvas, chain, step, eq);
        }
        {
            Unit1::TCanvas canvas(&plain);
            Unit1::drawDiagram(canvas, chain, Unit1::diagramWidth, Unit1::diagramHeight);
        }
        const QImage written =
            QImage(QString::fromStdString(path("o.png"))).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(written, diagram) << words;
        EXPECT_EQ(written != plain, calc_unit::hasShape(eq)) << words;
    }
}

TEST_F(Pictures, FormatFollowsTheSuffix) {
    const std::vector<std::pair<const char *, QByteArray>> files{{"a.png", "png"},
                                                                 {"b.jpg", "jpeg"},
                                                                 {"c.JPEG", "jpeg"},
                                                                 {"d.bmp", "bmp"},
                                                                 {"e.ppm", "ppm"}};
    for (const auto &[name, format] : files) {
        std::vector<QJsonObject> answers;
        ASSERT_EQ(run(defaultChain + " diagram=" + path(name) + "\n", answers), 0) << name;
        // The reader looks at the content, not the name.
        QImageReader reader(QString::fromStdString(path(name)), QByteArray());
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), format) << name;
        EXPECT_EQ(reader.size(), QSize(Unit1::diagramWidth, Unit1::diagramHeight)) << name;
    }
}

TEST_F(Pictures, UnwritablePathIsAnErrorLine) {
    std::vector<QJsonObject> answers;
    EXPECT_EQ(run(defaultChain + " panel=" + path("no/such/dir/p.png") + "\n" + defaultChain +
                      " diagram=" + path("no/d.png") + "\n" + defaultChain + "\n",
                  answers),
              1);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], errorObject(1, "cannot write panel to '" + path("no/such/dir/p.png") +
                                             "': No such file or directory"));
    EXPECT_EQ(answers[1], errorObject(2, "cannot write diagram to '" + path("no/d.png") +
                                             "': No such file or directory"));
    EXPECT_TRUE(answers[2]["solved"].toBool());
    EXPECT_EQ(names(), QStringList());
}

// The diagram is written in full before the panel fails, yet neither reaches its name, and a
// picture of an earlier line under the diagram's name stays as it was.
TEST_F(Pictures, SecondPictureFailingLeavesTheFirstUnwritten) {
    QFile old(QString::fromStdString(path("d.png")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    std::vector<QJsonObject> answers;
    EXPECT_EQ(run(defaultChain + " diagram=" + path("d.png") + " panel=" + path("no/p.png") + "\n" +
                      defaultChain + " diagram=" + path("e.png") + " panel=" + path("no/p.png"),
                  answers),
              1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], errorObject(2, "cannot write panel to '" + path("no/p.png") +
                                             "': No such file or directory"));
    EXPECT_EQ(names(), QStringList{"d.png"});
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "earlier");
}

// When the panel cannot take its name after the diagram took its own, the diagram goes again.
// Moving the panel's folder away between writing and naming is what makes the naming fail.
TEST_F(Pictures, FailedNamingRemovesThePicturesNamedBefore) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    QImage image(Unit1::panelWidth, Unit1::panelHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<TPicture> pictures{{"diagram", path("a/d.png"), image},
                                         {"panel", path("b/p.png"), image}};
    TStagedPictures staged;
    ASSERT_FALSE(staged.stage(pictures));
    ASSERT_TRUE(QDir(dir.path()).rename("b", "c"));
    const std::optional<TWriteFailure> failure = staged.commit();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->index, 1u);
    EXPECT_FALSE(failure->reason.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("a/d.png"))));
}

struct TargetCase {
    const char *name;
    /// Puts something other than a regular file at path; false when this system does not let it.
    bool (*make)(const std::string &path);
    /// The kind of file that must still be there afterwards.
    std::filesystem::file_type kind;
};

void PrintTo(const TargetCase &c, std::ostream *os) {
    *os << c.name;
}

class PicturesOverNonRegularFiles : public Pictures,
                                    public ::testing::WithParamInterface<TargetCase> {};

// Replacing such a target by a fresh file, as a write beside it and a rename would, is never
// what was meant: the target stays as it was and the line is an error.
TEST_P(PicturesOverNonRegularFiles, AreRefusedAndLeftAlone) {
    const std::string target = path("t.png");
    if (!GetParam().make(target)) GTEST_SKIP() << "cannot make " << GetParam().name << " here";
    const QStringList before = names();
    std::vector<QJsonObject> answers;
    EXPECT_EQ(run(defaultChain + " diagram=" + target + "\n", answers), 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              errorObject(1, "cannot write diagram to '" + target + "': not a regular file"));
    EXPECT_EQ(std::filesystem::status(target).type(), GetParam().kind);
    EXPECT_EQ(names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PicturesOverNonRegularFiles,
    ::testing::Values(
        TargetCase{"folder", [](const std::string &p) { return ::mkdir(p.c_str(), 0700) == 0; },
                   std::filesystem::file_type::directory},
        TargetCase{"pipe", [](const std::string &p) { return ::mkfifo(p.c_str(), 0600) == 0; },
                   std::filesystem::file_type::fifo},
        TargetCase{"link to a pipe",
                   [](const std::string &p) {
                       return ::mkfifo((p + ".fifo").c_str(), 0600) == 0 &&
                              ::symlink((p + ".fifo").c_str(), p.c_str()) == 0;
                   },
                   std::filesystem::file_type::fifo},
        // The same device as /dev/full, made here so that a fault could only replace this one.
        TargetCase{"device like /dev/full",
                   [](const std::string &p) {
                       struct stat full {};
                       return ::stat("/dev/full", &full) == 0 &&
                              ::mknod(p.c_str(), S_IFCHR | 0600, full.st_rdev) == 0;
                   },
                   std::filesystem::file_type::character}));

}  // namespace

int main(int argc, char **argv) {
    const auto app = makeOffscreenApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
