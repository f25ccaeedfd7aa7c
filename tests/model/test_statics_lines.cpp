// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/chain_line.h"
#include "model/problem.h"
#include "model/statics.h"
#include "model/stepping.h"
#include "tests/support/chains.h"

// The exact equilibrium of lines whose loads pull sideways, whose joints slide as rings and which
// stretch, checked against a reference of its own in long double: every joint balances with its
// load vector, every strand (the members joined by rings) is as long as its pull stretches it,
// the members at a ring pull alike, and the shape's energy equals the floor that the answer's
// pull puts under every shape (so none is lower), which random moves of a joint confirm.
namespace {

namespace cu = calc_unit;
using Real = long double;

// Serves for positions, loads and forces alike, with y positive downward. The zero defaults
// matter: checkAnswer leaves the force of a member too short to have a direction untouched, and it
// then counts as zero.
struct TPoint {
    Real x = 0;
    Real y = 0;
};

Real size(TPoint p) {
    return std::sqrt(p.x * p.x + p.y * p.y);
}

/// The problem's load at inner joint j as a vector, y downward.
TPoint loadAt(const cu::TProblem &p, int j) {
    return {p.sideLoads.empty() ? 0 : p.sideLoads[j], p.loads[j]};
}

// Without a stiffness the line is inextensible, and infinity says so in a form the formulas
// accept: T / EA and T * T / (2 * EA) become 0 for a finite pull.
Real stiffnessOf(const cu::TProblem &p, int k) {
    if (p.stiffness.empty()) return INFINITY;
    // A single value holds for all lines; otherwise there is one per line, numbered from 1.
    return p.stiffness[p.stiffness.count() == 1 ? 1 : k];
}

bool isRing(const cu::TProblem &p, int j) {
    return std::find(p.rings.begin(), p.rings.end(), j) != p.rings.end();
}

/// The strands: runs of members joined by rings, as [first, last].
std::vector<std::pair<int, int>> strandsOf(const cu::TProblem &p) {
    std::vector<std::pair<int, int>> strands;
    const int n = cu::lineCount(p);
    for (int k = 1; k <= n; ++k) {
        if (k == 1 || !isRing(p, k - 1))
            strands.push_back({k, k});
        else
            strands.back().second = k;
    }
    return strands;
}

/// The loads' energy of the joints plus the lines' strain energy: what equilibrium makes least.
/// Infinite where an inextensible strand is longer than it is.
Real energyOf(const cu::TProblem &p, const std::vector<TPoint> &joints) {
    const int n = cu::lineCount(p);
    Real e = 0;
    for (int j = 1; j < n; ++j) {
        const TPoint P = loadAt(p, j);
        // With y downward, a joint that moves along its load gives up energy, hence the minus. The
        // supports do not move and carry no term.
        e -= P.x * joints[j].x + P.y * joints[j].y;
    }
    // Length is summed over the whole strand before it is compared, because a ring lets line pass
    // from one member to the next; only the sum is bounded.
    for (const auto &[a, b] : strandsOf(p)) {
        Real lying = 0;
        Real given = 0;
        for (int k = a; k <= b; ++k) {
            lying += size({joints[k].x - joints[k - 1].x, joints[k].y - joints[k - 1].y});
            given += p.lineLen[k];
        }
        // The first member's value stands for the strand, since the lines at a ring must share one
        // EA.
        const Real ea = stiffnessOf(p, a);
        // A strand shorter than its given length is slack and stores nothing; it does not push
        // back.
        const Real over = std::max<Real>(lying - given, 0);
        if (std::isinf(ea)) {
            // The small relative allowance keeps rounding in the joints' coordinates from making a
            // taut inextensible strand count as impossible.
            if (over > 1e-12L * given) return INFINITY;
        } else {
            e += ea / (2 * given) * over * over;
        }
    }
    return e;
}

/// The floor -Psi(H, V) under the energy of every shape, from the pull (H, V) at support 1.
Real floorAt(const cu::TProblem &p, Real H, Real V) {
    const int n = cu::lineCount(p);
    std::vector<TPoint> pull(static_cast<std::size_t>(n + 1));
    pull[1] = {H, V};
    for (int k = 2; k <= n; ++k) {
        const TPoint P = loadAt(p, k - 1);
        // Each joint's load is the difference between the pulls on its two sides, so the pull at
        // support 1 fixes all the others.
        pull[k] = {pull[k - 1].x - P.x, pull[k - 1].y - P.y};
    }
    // Support 2 lies at (base, -height), because height counts upward and y downward.
    Real psi = -(pull[n].x * p.base - pull[n].y * p.height);
    for (const auto &[a, b] : strandsOf(p)) {
        Real T = 0;
        Real given = 0;
        for (int k = a; k <= b; ++k) {
            // The largest pull in the strand is taken so that the bound holds for any (H, V),
            // including one whose members at a ring pull unlike.
            T = std::max(T, size(pull[k]));
            given += p.lineLen[k];
        }
        psi += given * (T + T * T / (2 * stiffnessOf(p, a)));
    }
    return -psi;
}

/// Checks eq against the reference; what is wrong goes to the test's failures with its case.
void checkAnswer(const cu::TProblem &p, const cu::TEquilibrium &eq, std::mt19937 &random) {
    const int n = cu::lineCount(p);
    ASSERT_TRUE(eq.status == cu::TEquilibriumStatus::hanging ||
                eq.status == cu::TEquilibriumStatus::slack)
        << cu::statusName(eq.status);
    EXPECT_FALSE(eq.inexact);
    const Real span = std::hypot(p.base, p.height);
    std::vector<TPoint> joints(static_cast<std::size_t>(n + 1));
    for (int j = 0; j <= n; ++j) joints[j] = {eq.joints[j].x, eq.joints[j].y};
    // The supports are given, not solved for, so they are compared exactly rather than within a
    // tolerance.
    EXPECT_EQ(eq.joints[0].x, 0);
    EXPECT_EQ(eq.joints[n].x, p.base);
    EXPECT_EQ(eq.joints[n].y, -p.height);

    // Forces are judged relative to the heaviest load and lengths relative to the span, so the
    // tolerances suit problems of any size.
    Real heaviest = 0;
    for (int j = 1; j < n; ++j) heaviest = std::max(heaviest, size(loadAt(p, j)));
    // A member shorter than this has no dependable direction, and dividing by its length would
    // magnify rounding or divide by zero.
    const Real tiny = 1e-10L * span;
    std::vector<TPoint> force(static_cast<std::size_t>(n + 1));
    std::vector<Real> lying(static_cast<std::size_t>(n + 1));
    for (int k = 1; k <= n; ++k) {
        const TPoint v{joints[k].x - joints[k - 1].x, joints[k].y - joints[k - 1].y};
        lying[k] = size(v);
        EXPECT_GE(eq.tensions[k], 0) << "member " << k << " pushes";
        if (lying[k] > tiny)
            force[k] = {eq.tensions[k] * v.x / lying[k], eq.tensions[k] * v.y / lying[k]};
    }
    // Joints that meet (a ring resting against its neighbour) balance together.
    TPoint rest{0, 0};
    // First joint of the group being gathered; member from, which ends at it, is the group's left
    // neighbour.
    int from = 1;
    for (int j = 1; j < n; ++j) {
        const TPoint P = loadAt(p, j);
        rest = {rest.x + P.x, rest.y + P.y};
        // A member of no length keeps the group open while its load adds up. If member 3 of 4
        // vanishes, joints 2 and 3 are balanced together between members 2 and 4. The test on n
        // closes the last group even when member n itself has vanished.
        if (lying[j + 1] <= tiny && j + 1 < n) continue;
        const TPoint left = force[from];
        const TPoint right = force[j + 1];
        // A ring resting against a support is held by it too.
        if (lying[from] > tiny && lying[j + 1] > tiny) {
            EXPECT_LE(size({right.x - left.x + rest.x, right.y - left.y + rest.y}),
                      1e-9L * heaviest)
                << "joints " << from << " to " << j << " do not balance";
        }
        rest = {0, 0};
        from = j + 1;
    }
    for (const int j : p.rings) {
        // A ring resting against a neighbour may be held by it as well, so equal pulls are
        // required only where both members have length.
        if (lying[j] > tiny && lying[j + 1] > tiny) {
            EXPECT_NEAR(eq.tensions[j], eq.tensions[j + 1], static_cast<double>(1e-9L * heaviest))
                << "the members at ring " << j << " pull unlike";
        }
    }
    for (const auto &[a, b] : strandsOf(p)) {
        Real total = 0;
        Real given = 0;
        Real T = 0;
        for (int k = a; k <= b; ++k) {
            total += lying[k];
            given += p.lineLen[k];
            T = std::max<Real>(T, eq.tensions[k]);
        }
        // A slack line has no length set by its pull; it must only fit between its ends, so it
        // gets an upper limit instead of an equality.
        if (a == eq.slackLine) {
            EXPECT_LE(total, given + 1e-9L * span) << "slack line " << a << " too long";
            continue;
        }
        // Given 10 with a pull of 1 and EA 100, the strand must lie 10.1 long. An inextensible one
        // must lie exactly as long as given, within the tolerance.
        EXPECT_NEAR(static_cast<double>(total),
                    static_cast<double>(given * (1 + T / stiffnessOf(p, a))),
                    static_cast<double>(1e-9L * span))
            << "strand " << a << ".." << b << " is not as long as its pull stretches it";
    }
    // The supports hold the rest: support 1 what member 1 pulls with, support 2 what is left.
    TPoint whole{0, 0};
    for (int j = 1; j < n; ++j) whole = {whole.x + loadAt(p, j).x, whole.y + loadAt(p, j).y};
    // H and H2 differ by the sum of the sideways loads, while V1 and V2 share the sum of the
    // downward ones.
    EXPECT_NEAR(eq.H - eq.H2, static_cast<double>(whole.x), 1e-9 * static_cast<double>(heaviest));
    EXPECT_NEAR(eq.V1 + eq.V2, static_cast<double>(whole.y), 1e-9 * static_cast<double>(heaviest));
    if (lying[1] > tiny) {
        EXPECT_NEAR(eq.H, static_cast<double>(force[1].x), 1e-9 * static_cast<double>(heaviest));
        EXPECT_NEAR(eq.V1, static_cast<double>(force[1].y), 1e-9 * static_cast<double>(heaviest));
    }
    const Real energy = energyOf(p, joints);
    // Energy is force times length, so its tolerance grows with the heaviest load, the span and
    // the number of lines.
    const Real scale = heaviest * span * n;
    // Every shape's energy is at or above the floor, so meeting it proves the shape lowest. An
    // answer that overstretches an inextensible strand has infinite energy and fails here.
    EXPECT_NEAR(static_cast<double>(energy), static_cast<double>(floorAt(p, eq.H, eq.V1)),
                static_cast<double>(1e-9L * scale))
        << "the shape's energy is not the floor its pull puts under every shape";
    std::normal_distribution<double> move(0, 1e-3 * static_cast<double>(span));
    std::uniform_int_distribution<int> joint(1, n - 1);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<TPoint> moved = joints;
        const int j = joint(random);
        moved[j] = {moved[j].x + move(random), moved[j].y + move(random)};
        // A move that makes an inextensible strand too long yields infinite energy and passes; the
        // other moves must not come out lower than the answer beyond rounding.
        EXPECT_GE(energyOf(p, moved), energy - 1e-12L * scale) << "moving joint " << j;
    }
}

/// A random problem of n lines with the extras asked for; level or uneven supports.
cu::TProblem randomProblem(std::mt19937 &random, int n, bool level, bool sideways, bool rings,
                           bool stretch) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> lengths, loads;
    double total = 0;
    for (int k = 0; k < n; ++k) total += lengths.emplace_back(0.5 + 2.5 * unit(random));
    // Loads spread evenly over magnitudes from 0.01 to 10, so light and heavy ones meet in the
    // same chain.
    for (int j = 1; j < n; ++j) loads.push_back(std::pow(10.0, 3 * unit(random) - 2));
    const double base = 10 + 90 * unit(random);
    const double height = level ? 0 : base * (unit(random) - 0.5);
    const double span = std::hypot(base, height);
    // Total length as a multiple of the span. Inextensible lines get 1.0001 to 2, always enough to
    // reach across; elastic ones get 0.9 to 1.5, so some must stretch merely to reach support 2.
    const double spare =
        stretch ? 0.9 + 0.6 * unit(random) : 1.0 + std::pow(10.0, -4 * unit(random));
    for (double &l : lengths) l *= spare * span / total;
    cu::TProblem p = chains::makeProblem(true, base, lengths, loads, height);
    if (sideways)
        for (int j = 1; j < n; ++j) p.sideLoads.push_back(10 * (unit(random) - 0.5));
    // From three lines up, joint 1 + n / 2 is always a ring; with two lines that number is a
    // support, and joint 1 becomes a ring only by chance. Going through j upward keeps the list in
    // the order the problem requires.
    if (rings)
        for (int j = 1; j < n; ++j)
            if (j == 1 + n / 2 || unit(random) < 0.15) p.rings.push_back(j);
    // One value for all lines also meets the rule that lines joined by a ring share their EA.
    if (stretch) p.stiffness.push_back(50 + 1000 * unit(random));
    return p;
}

struct TCombination {
    const char *name;
    bool sideways;
    bool rings;
    bool stretch;
};

// The seven ways to switch on at least one of the three extras. The names become test names, so
// they must be unique and hold only letters, digits and underscores.
constexpr TCombination combinations[] = {
    {"hloads", true, false, false},       {"rings", false, true, false},
    {"ea", false, false, true},           {"hloads_rings", true, true, false},
    {"hloads_ea", true, false, true},     {"rings_ea", false, true, true},
    {"hloads_rings_ea", true, true, true}};

class RandomLines : public testing::TestWithParam<TCombination> {};

TEST_P(RandomLines, MeetTheReference) {
    const TCombination c = GetParam();
    // The fixed seed makes each run repeat the same problems. One generator feeds both the
    // problems and the trial moves, so adding or dropping a draw changes every case after it.
    std::mt19937 random(20270105);
    for (const bool level : {true, false}) {
        // Runs through 2 to 6 lines one by one, then 13, 20, 27 and 34: nine sizes, which with 24
        // repeats and both support layouts make 432 problems per combination.
        for (int n = 2; n <= 40; n += n < 6 ? 1 : 7) {
            for (int seed = 0; seed < 24; ++seed) {
                const cu::TProblem p =
                    randomProblem(random, n, level, c.sideways, c.rings, c.stretch);
                // Puts the whole problem into any failure message as a chain line, from which the
                // case can be set up alone.
                SCOPED_TRACE(std::string(c.name) + (level ? " level " : " uneven ") +
                             std::to_string(n) + " segments: " + cu::writeChainLine(p));
                // The refusal is dereferenced only when the assertion fails, which is when it
                // holds a value.
                ASSERT_FALSE(cu::problemRefusal(p).has_value()) << *cu::problemRefusal(p);
                checkAnswer(p, cu::trueEquilibrium(p), random);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Combinations, RandomLines, testing::ValuesIn(combinations),
                         [](const testing::TestParamInfo<TCombination> &param) {
                             return std::string(param.param.name);
                         });

// ---- by hand ----

TEST(LinesByHand, RingBetweenLevelSupportsSettlesAtMidSpan) {
    cu::TProblem p = chains::makeProblem(true, 60, {30, 60}, {1});
    p.rings = {1};
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
    // Only the sum of 30 and 60 counts once the joint slides. The lowest point reachable with 90
    // of line is at mid span, with 45 on each side and a depth of sqrt(2025 - 900), about 33.54.
    EXPECT_NEAR(eq.joints[1].x, 30, 1e-12);
    EXPECT_NEAR(eq.joints[1].y, std::sqrt(45.0 * 45 - 30 * 30), 1e-12);
    EXPECT_NEAR(cu::vecLength(eq.vectors[1]), 45, 1e-12);
    EXPECT_NEAR(eq.tensions[1], eq.tensions[2], 1e-12);
}

TEST(LinesByHand, RingWithSupportTwoLowerMakesEqualAngles) {
    cu::TProblem p = chains::makeProblem(true, 60, {45, 45}, {1}, -20);
    p.rings = {1};
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
    // The string as if reflected: 90 long over a base of 60, the angles from cos a = 60 / 90.
    const double angle = std::acos(60.0 / 90);
    EXPECT_NEAR(std::atan2(eq.vectors[1].y, eq.vectors[1].x), angle, 1e-12);
    // Member 2 climbs from the ring to support 2, so its y is negative and is turned round before
    // the angles are compared.
    EXPECT_NEAR(std::atan2(-eq.vectors[2].y, eq.vectors[2].x), angle, 1e-12);
    EXPECT_NEAR(cu::vecLength(eq.vectors[1]) + cu::vecLength(eq.vectors[2]), 90, 1e-12);
    // Both members pull alike and carry the load of 1 together: 2 T sin a = 1, which gives T of
    // about 0.67.
    EXPECT_NEAR(eq.tensions[1], 0.5 / std::sin(angle), 1e-12);
}

TEST(LinesByHand, ElasticLineWithOneLoadAtMidSpan) {
    cu::TProblem p = chains::makeProblem(true, 20, {10, 10}, {1});
    p.stiffness = {100};
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
    // The lines together are just as long as the base, so any sag comes from stretching. The pull
    // has no simple closed form; the test takes it from the answer, about 2.35, and checks that
    // length, depth (about 2.18) and balance agree with it.
    const double T = eq.tensions[1];
    const double stretched = 10 * (1 + T / 100);
    EXPECT_NEAR(eq.stretched[1], stretched, 1e-12);
    EXPECT_NEAR(eq.joints[1].x, 10, 1e-12);
    EXPECT_NEAR(eq.joints[1].y, std::sqrt(stretched * stretched - 100), 1e-12);
    // Each half holds half the load: T sin a = 1/2.
    EXPECT_NEAR(T * eq.joints[1].y / stretched, 0.5, 1e-12);
}

TEST(LinesByHand, JointPulledSidewaysByItsLoad) {
    // Lines of 13 on a base of 24 meet at (12, 5) whatever pulls the joint; a load of 1 down and
    // 1 towards support 2 closes the triangle of forces with the members along (12, 5) and
    // (12, -5): T1 - T2 = 13/12 across, T1 + T2 = 13/5 down.
    cu::TProblem p = chains::makeProblem(true, 24, {13, 13}, {1});
    p.sideLoads = {1};
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
    EXPECT_NEAR(eq.joints[1].x, 12, 1e-12);
    EXPECT_NEAR(eq.joints[1].y, 5, 1e-12);
    // Half the sum and half the difference of 13/5 and 13/12. Across, each pull counts by 12/13,
    // which gives H = 1.7 and H2 = 0.7, a difference equal to the sideways load of 1.
    EXPECT_NEAR(eq.tensions[1], 221.0 / 120, 1e-12);
    EXPECT_NEAR(eq.tensions[2], 91.0 / 120, 1e-12);
    EXPECT_NEAR(eq.H, 1.7, 1e-12);
    EXPECT_NEAR(eq.H2, 0.7, 1e-12);
    EXPECT_NEAR(eq.V1, 221.0 / 120 * 5 / 13, 1e-12);
}

TEST(LinesByHand, SlackLineWithSidewaysLoads) {
    // Line 2 longer than the gap the others leave: it carries nothing, and lines 1 and 3 hang
    // along their loads, pulled sideways.
    cu::TProblem p = chains::makeProblem(true, 10, {5, 30, 5}, {1, 1});
    p.sideLoads = {1, -1};
    const cu::TEquilibrium eq = cu::trueEquilibrium(p);
    ASSERT_EQ(eq.status, cu::TEquilibriumStatus::slack);
    EXPECT_EQ(eq.slackLine, 2);
    EXPECT_NEAR(eq.joints[1].x, 5 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(eq.joints[1].y, 5 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(eq.tensions[1], std::sqrt(2.0), 1e-12);
    EXPECT_EQ(eq.tensions[2], 0);
}

TEST(LinesByHand, ExtrasThatChangeNothingAnswerAlike) {
    // A chain with sideways loads of 0 and lines far stiffer than their loads hangs as without.
    const cu::TProblem plain = chains::makeProblem(true, 20, {8, 9, 7, 6}, {1, 2, 3}, 3);
    cu::TProblem zero = plain;
    zero.sideLoads = {0, 0, 0};
    const cu::TEquilibrium a = cu::trueEquilibrium(plain);
    const cu::TEquilibrium b = cu::trueEquilibrium(zero);
    for (int j = 1; j <= 3; ++j) {
        // The two answers may differ by rounding, so the tolerances are 1e-9 of the base of 20
        // and, for H, of the heaviest load of 3.
        EXPECT_NEAR(a.joints[j].x, b.joints[j].x, 1e-9 * 20);
        EXPECT_NEAR(a.joints[j].y, b.joints[j].y, 1e-9 * 20);
    }
    EXPECT_NEAR(a.H, b.H, 1e-9 * 3);
}

TEST(LinesByHand, ChainShorterThanItsSpanStretchesToIt) {
    cu::TProblem p = chains::makeProblem(true, 20, {9, 10}, {1});
    const cu::TEquilibrium rigid = cu::trueEquilibrium(p);
    // 9 + 10 falls short of the base of 20, so rigid lines have no shape at all. This must be
    // solved before the stiffness is set on the same problem.
    EXPECT_EQ(rigid.status, cu::TEquilibriumStatus::none);
    p.stiffness = {1000};
    const cu::TEquilibrium elastic = cu::trueEquilibrium(p);
    ASSERT_EQ(elastic.status, cu::TEquilibriumStatus::hanging);
    // Strictly more than 20, because the load holds the joint below the straight line between the
    // supports.
    EXPECT_GT(elastic.stretched[1] + elastic.stretched[2], 20);
}

// ---- refusals ----

struct TRefusal {
    const char *name;
    const char *line;
    const char *words;
};

constexpr TRefusal refusals[] = {
    {"ring_past_the_joints", "base=20 lengths=10,10,10 loads=1,1 rings=3",
     "rings: joint 3 does not exist; the inner joints are 1 to 2"},
    {"ring_at_no_joint", "base=20 lengths=10,10,10 loads=1,1 rings=0",
     "rings: '0' is not an inner joint's number"},
    {"ring_twice", "base=20 lengths=10,10,10 loads=1,1 rings=2,2",
     "rings: 2 after 2; each joint once, in order"},
    {"ring_in_bars_mode", "mode=bars base=20 lengths=10,10,10 rings=1",
     "rings: for lines only; bars are rigid"},
    {"hloads_in_bars_mode", "mode=bars base=20 lengths=10,10,10 hloads=1,1",
     "hloads: for lines only; bars are rigid"},
    {"ea_in_bars_mode", "mode=bars base=20 lengths=10,10,10 ea=5",
     "ea: for lines only; bars are rigid"},
    {"ea_zero", "base=20 lengths=10,10,10 loads=1,1 ea=0",
     "ea: '0' is not a finite positive number"},
    {"ea_negative", "base=20 lengths=10,10,10 loads=1,1 ea=-3",
     "ea: '-3' is not a finite positive number"},
    {"ea_infinite", "base=20 lengths=10,10,10 loads=1,1 ea=inf",
     "ea: 'inf' is not a finite positive number"},
    {"ea_count", "base=20 lengths=10,10,10 loads=1,1 ea=5,6", "ea: 2 values; give one or 3"},
    {"ea_unlike_at_a_ring", "base=20 lengths=10,10,10 loads=1,1 rings=1 ea=5,6,6",
     "ea: the lines at ring 1 are one string and take one EA"},
    {"hloads_too_few", "base=20 lengths=10,10,10 loads=1,1 hloads=1",
     "hloads: 2 numbers needed, not 1"},
    {"hloads_too_many", "base=20 lengths=10,10,10 loads=1,1 hloads=1,2,3",
     "hloads: 2 numbers needed, not 3"},
    {"hloads_not_a_number", "base=20 lengths=10,10,10 loads=1,1 hloads=1,x",
     "hloads: 'x' is not a finite number"},
    {"ea_with_a_cable", "base=20 lengths=10,10,10 loads=1,1 q=1 ea=100",
     "ea: for chains of lines, not with w, q or g"},
    {"hloads_by_positions", "base=12 positions=4,8 loads=6,6 depth=1:4 hloads=1,1",
     "hloads: a chain stated by lengths takes it, not one by positions"},
};

class LineRefusals : public testing::TestWithParam<TRefusal> {};

TEST_P(LineRefusals, SayWhyInWords) {
    cu::TProblem problem;
    // The reader answers with the reason for refusing, or with an empty string when it accepts the
    // line.
    EXPECT_EQ(cu::readChainLine(GetParam().line, problem), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Table, LineRefusals, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<TRefusal> &param) {
                             return std::string(param.param.name);
                         });

TEST(LineRefusals, ModelRefusesWhatNoLineHolds) {
    cu::TProblem p = chains::makeProblem(true, 20, {10, 10, 10}, {1, 1});
    // Set on the problem directly, past the line reader, to show that the model checks its numbers
    // itself and that the solver answers none for a refused problem.
    p.stiffness = {std::nan("")};
    EXPECT_EQ(cu::problemRefusal(p), "ea: a finite positive number each");
    EXPECT_EQ(cu::trueEquilibrium(p).status, cu::TEquilibriumStatus::none);
    // Cleared so that the next refusal can come only from the sideways loads.
    p.stiffness.clear();
    p.sideLoads = {1, INFINITY};
    EXPECT_EQ(cu::problemRefusal(p), "hloads: a finite number each");
}

TEST(LineWords, ExtrasReadBackAsWritten) {
    cu::TProblem p;
    ASSERT_EQ(
        cu::readChainLine("base=20 lengths=10,10,10 loads=1,1 hloads=-0.5,2 rings=2 ea=300", p),
        "");
    // The writer states the mode even though the line read left it out, so the text differs from
    // the input while the problem stays equal.
    EXPECT_EQ(cu::writeChainLine(p),
              "mode=loads base=20 lengths=10,10,10 loads=1,1 hloads=-0.5,2 rings=2 ea=300");
    cu::TProblem again;
    ASSERT_EQ(cu::readChainLine(cu::writeChainLine(p), again), "");
    EXPECT_EQ(again, p);
}

}  // namespace
