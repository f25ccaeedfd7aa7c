// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "model/cable.h"
#include "model/chain_file.h"
#include "model/chain_line.h"
#include "model/statics.h"
#include "model/stepping.h"

namespace cu = calc_unit;

namespace {

using Real = long double;

/// RK4 steps over the whole span of the reference; fewer over a shorter interval.
constexpr int referenceSteps = 3000;

/// A cable as the reference lays it: the curve's differential equation integrated in long
/// double from support 1, dy/dx = V / H, dV/dx = -w or -q sqrt(1 + (V / H)^2), each point load
/// a drop in V. Nothing of the solver's closed forms.
struct Reference {
    cu::TCableKind kind = cu::TCableKind::none;
    Real c = 0;
    Real B = 1;
    std::vector<Real> x;  ///< the point loads' places
    std::vector<Real> P;  ///< the point loads
    Real H = 1;
    Real V1 = 0;

    /// What the integration found.
    struct Laid {
        Real yEnd = 0;
        Real vEnd = 0;
        Real length = 0;
        Real yMid = 0;
        std::vector<Real> joints;  ///< y at each point load
        std::vector<Real> arcs;    ///< the length of each arc between point loads
        Real lowestX = 0;
        Real lowestY = 0;
    };

    struct State {
        Real y, V, s;
    };

    State slope(const State &st) const {
        const Real u = st.V / H;
        const Real r = std::sqrt(1 + u * u);
        return {u, kind == cu::TCableKind::catenary ? -c * r : -c, r};
    }

    State rk4(State st, Real h) const {
        const auto add = [](State a, State d, Real k) {
            return State{a.y + k * d.y, a.V + k * d.V, a.s + k * d.s};
        };
        const State k1 = slope(st);
        const State k2 = slope(add(st, k1, h / 2));
        const State k3 = slope(add(st, k2, h / 2));
        const State k4 = slope(add(st, k3, h));
        return {st.y + h / 6 * (k1.y + 2 * k2.y + 2 * k3.y + k4.y),
                st.V + h / 6 * (k1.V + 2 * k2.V + 2 * k3.V + k4.V),
                st.s + h / 6 * (k1.s + 2 * k2.s + 2 * k3.s + k4.s)};
    }

    Laid lay() const {
        Laid laid;
        laid.lowestY = -1e300L;
        std::vector<Real> nodes{0, B / 2, B};
        nodes.insert(nodes.end(), x.begin(), x.end());
        std::sort(nodes.begin(), nodes.end());
        State st{0, V1, 0};
        Real at = 0;
        const auto lowest = [&](Real px, Real py) {
            if (py > laid.lowestY) {
                laid.lowestX = px;
                laid.lowestY = py;
            }
        };
        lowest(0, 0);
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const Real to = nodes[i];
            const int steps = std::max(4, static_cast<int>(referenceSteps * (to - at) / B));
            const Real h = (to - at) / steps;
            for (int k = 0; k < steps; ++k) {
                const State next = rk4(st, h);
                // The vertical pull falls through 0 within the step: its lowest point, found by
                // a step of its own to where V is 0 by the secant.
                if (st.V > 0 && next.V <= 0) {
                    const Real part = h * st.V / (st.V - next.V);
                    State mid = rk4(st, part);
                    const Real more = -mid.V / slope(mid).V;
                    mid = rk4(mid, more);
                    lowest(at + k * h + part + more, mid.y);
                }
                st = next;
            }
            at = to;
            if (std::fabs(to - B / 2) < 1e-300L) laid.yMid = st.y;
            for (std::size_t j = 0; j < x.size(); ++j)
                if (x[j] == to) {
                    laid.joints.push_back(st.y);
                    Real before = 0;
                    for (const Real arc : laid.arcs) before += arc;
                    laid.arcs.push_back(st.s - before);
                    lowest(to, st.y);
                    st.V -= P[j];
                }
        }
        lowest(B, st.y);
        Real before = 0;
        for (const Real arc : laid.arcs) before += arc;
        laid.arcs.push_back(st.s - before);
        laid.yEnd = st.y;
        laid.vEnd = st.V;
        laid.length = st.s;
        return laid;
    }
};

constexpr double degrees = 180 / std::numbers::pi;

/// The value of a fact of kind on the reference cable of height h.
double factOf(const Reference &r, const Reference::Laid &laid, cu::TFactKind kind, int joint) {
    using K = cu::TFactKind;
    const Real h = -laid.yEnd;
    const Real T1 = std::hypot(r.H, r.V1);
    const Real T2 = std::hypot(r.H, laid.vEnd);
    switch (kind) {
        case K::depth:
            return static_cast<double>(laid.joints[joint - 1]);
        case K::sag:
            return static_cast<double>(
                joint == 0 ? laid.yMid + h / 2 : laid.joints[joint - 1] + h * r.x[joint - 1] / r.B);
        case K::pull:
            return static_cast<double>(r.H);
        case K::tmax:
            return static_cast<double>(std::max(T1, T2));
        case K::length:
            return static_cast<double>(laid.length);
        case K::lowest:
            return static_cast<double>(laid.lowestY);
        case K::pull1:
            return static_cast<double>(T1);
        case K::pull2:
            return static_cast<double>(T2);
        case K::angle1:
            return static_cast<double>(std::atan2(r.V1, r.H)) * degrees;
        case K::angle2:
            return static_cast<double>(std::atan2(-laid.vEnd, r.H)) * degrees;
    }
    return 0;
}

const char *kindName(cu::TFactKind kind) {
    return cu::factKeys[static_cast<std::size_t>(kind)].data();
}

/// A random cable of the reference: parabola, catenary or weightless lines, 0 to 10 point loads
/// (1 to 11 on lines), supports level
/// or up to 1.5 bases apart in height, its pull and first slope drawn so that it hangs.
struct Drawn {
    Reference ref;
    Reference::Laid laid;
    cu::TProblem problem;
    std::string name;
};

Drawn drawCable(std::mt19937 &random, int seed) {
    std::uniform_real_distribution<double> unit(0, 1);
    Drawn d;
    Reference &r = d.ref;
    while (true) {
        r = Reference{};
        r.kind = seed % 3 == 0   ? cu::TCableKind::parabola
                 : seed % 3 == 1 ? cu::TCableKind::catenary
                                 : cu::TCableKind::none;
        r.B = 10 + 90 * unit(random);
        r.c = 0.2 + 2 * unit(random);
        // Weightless lines take a load at least.
        const int K = static_cast<int>(random() % 11) + (r.kind == cu::TCableKind::none ? 1 : 0);
        for (int j = 0; j < K; ++j) r.x.push_back(r.B * (0.02 + 0.96 * unit(random)));
        std::sort(r.x.begin(), r.x.end());
        r.x.erase(std::unique(r.x.begin(), r.x.end()), r.x.end());
        for (std::size_t j = 0; j < r.x.size(); ++j)
            r.P.push_back(r.c * r.B * (0.05 + 0.3 * unit(random)));
        if (r.kind == cu::TCableKind::none) r.c = 0;
        Real total = r.c * r.B;
        for (const Real load : r.P) total += load;
        r.H = total * (0.3 + 3 * unit(random));
        r.V1 = total * (-0.8 + 2.3 * unit(random));
        d.laid = r.lay();
        const Real h = -d.laid.yEnd;
        if (std::fabs(h) <= 1.5L * r.B) break;
    }
    cu::TProblem &p = d.problem;
    p.base = static_cast<double>(r.B);
    p.height = static_cast<double>(-d.laid.yEnd);
    p.lineLen.clear();
    p.loads.clear();
    for (std::size_t j = 0; j < r.x.size(); ++j) {
        p.positions.push_back(static_cast<double>(r.x[j]));
        p.loads.push_back(static_cast<double>(r.P[j]));
    }
    if (r.kind == cu::TCableKind::parabola) p.w = static_cast<double>(r.c);
    if (r.kind == cu::TCableKind::catenary) p.q = static_cast<double>(r.c);
    d.name = std::string(r.kind == cu::TCableKind::parabola   ? "parabola"
                         : r.kind == cu::TCableKind::catenary ? "catenary"
                                                              : "lines") +
             "_k" + std::to_string(r.x.size()) + (p.height > 0 ? "_up" : "_down") + "_seed" +
             std::to_string(seed);
    return d;
}

/// The solved cable checked against the reference laid with the solver's own pull: it closes on
/// support 2, its joints lie where the reference puts them, and no promise is missed.
void expectCloses(const cu::TProblem &p, const cu::TEquilibrium &eq, Reference r) {
    ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
    EXPECT_FALSE(eq.inexact);
    r.H = eq.H;
    r.V1 = eq.V1;
    const Reference::Laid laid = r.lay();
    const double span = std::hypot(p.base, p.height);
    EXPECT_NEAR(static_cast<double>(laid.yEnd), -p.height, 1e-9 * span);
    for (std::size_t j = 0; j < laid.joints.size(); ++j)
        EXPECT_NEAR(eq.joints[j + 1].y, static_cast<double>(laid.joints[j]), 1e-9 * span);
    EXPECT_NEAR(eq.V1 + eq.V2, static_cast<double>(r.V1 - laid.vEnd),
                1e-9 * (eq.V1 + std::fabs(eq.V2)));
}

// Every fact of a random cable, or of weightless lines stated by positions, taken from the
// reference, gives back the reference's cable:
// the same pull within 1e-9, and a shape that closes on its support 2. A pull at a support or
// the largest is met by two cables where it has a least value, and the one of the larger pull
// is answered: that one meets the fact with a pull no smaller than the reference's.
TEST(CableReference, EveryFactGivesBackTheCable) {
    std::mt19937 random(29);
    using K = cu::TFactKind;
    for (int seed = 0; seed < 40; ++seed) {
        const Drawn d = drawCable(random, seed);
        for (const K kind : {K::sag, K::depth, K::pull, K::tmax, K::length, K::lowest, K::pull1,
                             K::pull2, K::angle1, K::angle2}) {
            const int loads = static_cast<int>(d.ref.x.size());
            if (kind == K::depth && loads == 0) continue;
            const int joint = kind == K::depth                               ? 1 + seed % loads
                              : kind == K::sag && loads > 0 && seed % 3 == 0 ? 1 + seed % loads
                                                                             : 0;
            SCOPED_TRACE(d.name + "_" + kindName(kind) + std::to_string(joint));
            cu::TProblem p = d.problem;
            p.fact = cu::TFact{kind, joint, factOf(d.ref, d.laid, kind, joint)};
            // A lowest point at a support is that of every pull above some: no fact.
            if (kind == K::lowest && (d.laid.lowestX == 0 || d.laid.lowestX == d.ref.B)) {
                EXPECT_TRUE(cu::problemRefusal(p));
                continue;
            }
            ASSERT_FALSE(cu::problemRefusal(p)) << *cu::problemRefusal(p);
            const cu::TEquilibrium eq = cu::trueEquilibrium(p);
            expectCloses(p, eq, d.ref);
            const double H = static_cast<double>(d.ref.H);
            if (kind == K::tmax || kind == K::pull1 || kind == K::pull2) {
                EXPECT_GE(eq.H, H * (1 - 1e-9));
                Reference mine = d.ref;
                mine.H = eq.H;
                mine.V1 = eq.V1;
                EXPECT_NEAR(factOf(mine, mine.lay(), kind, joint), p.fact->value,
                            1e-9 * p.fact->value);
            } else {
                EXPECT_NEAR(eq.H, H, 1e-9 * H);
            }
        }
    }
}

// A random cable with point loads stated by the lengths of its arcs, as the reference lays
// them, hangs as the reference does.
TEST(CableReference, ArcLengthsGiveBackTheCable) {
    std::mt19937 random(11);
    for (int seed = 0; seed < 40; ++seed) {
        const Drawn d = drawCable(random, seed);
        if (d.ref.x.empty()) continue;
        SCOPED_TRACE(d.name + "_lengths");
        cu::TProblem p = d.problem;
        p.positions.clear();
        for (const Real arc : d.laid.arcs) p.lineLen.push_back(static_cast<double>(arc));
        ASSERT_FALSE(cu::problemRefusal(p)) << *cu::problemRefusal(p);
        const cu::TEquilibrium eq = cu::trueEquilibrium(p);
        expectCloses(p, eq, d.ref);
        const double H = static_cast<double>(d.ref.H);
        EXPECT_NEAR(eq.H, H, 1e-8 * H);
        for (std::size_t j = 0; j < d.ref.x.size(); ++j)
            EXPECT_NEAR(eq.joints[j + 1].x, static_cast<double>(d.ref.x[j]), 1e-8 * p.base);
    }
}

// Without point loads two facts fix the cable and its base: the base is found within 1e-9.
TEST(CableReference, TwoFactsFindTheBase) {
    std::mt19937 random(7);
    using K = cu::TFactKind;
    const std::pair<K, K> pairs[] = {{K::length, K::sag},  {K::pull, K::sag},
                                     {K::length, K::pull}, {K::lowest, K::pull},
                                     {K::sag, K::tmax},    {K::angle1, K::length}};
    for (int seed = 0; seed < 24; ++seed) {
        Drawn d = drawCable(random, seed);
        if (d.ref.kind == cu::TCableKind::none) continue;
        d.ref.x.clear();
        d.ref.P.clear();
        d.laid = d.ref.lay();
        if (std::fabs(d.laid.yEnd) > 1.5L * d.ref.B) continue;
        cu::TProblem p = d.problem;
        p.positions.clear();
        p.loads.clear();
        p.height = static_cast<double>(-d.laid.yEnd);
        const auto [one, two] = pairs[seed % std::size(pairs)];
        if (one == K::lowest && (d.laid.lowestX == 0 || d.laid.lowestX == d.ref.B)) continue;
        SCOPED_TRACE(d.name + "_" + kindName(one) + "_" + kindName(two));
        p.baseUnknown = true;
        p.base = 1;
        p.fact = cu::TFact{one, 0, factOf(d.ref, d.laid, one, 0)};
        p.secondFact = cu::TFact{two, 0, factOf(d.ref, d.laid, two, 0)};
        ASSERT_FALSE(cu::problemRefusal(p)) << *cu::problemRefusal(p);
        const cu::TEquilibrium eq = cu::trueEquilibrium(p);
        ASSERT_EQ(eq.status, cu::TEquilibriumStatus::hanging);
        const double B = static_cast<double>(d.ref.B);
        const double H = static_cast<double>(d.ref.H);
        EXPECT_NEAR(eq.joints.back().x, B, 1e-9 * B);
        EXPECT_NEAR(eq.H, H, 1e-8 * H);
        EXPECT_FALSE(eq.inexact);
    }
}

cu::TProblem cableLine(const std::string &line) {
    cu::TProblem p;
    const std::string wrong = cu::readChainLine(line, p);
    EXPECT_EQ(wrong, "") << line;
    return p;
}

// The textbook's own cases, worked by hand.
TEST(CableTextbook, LevelParabolaPullsAsItsBeamMomentOverTheSag) {
    // H = w L^2 / 8 s; the supports carry half the load each.
    const cu::TEquilibrium eq = cu::trueEquilibrium(cableLine("base=100 w=2 sag=10"));
    EXPECT_NEAR(eq.H, 2 * 100 * 100 / (8 * 10.0), 1e-12 * 250);
    EXPECT_NEAR(eq.V1, 100, 1e-12 * 100);
    EXPECT_NEAR(eq.tensions[1], std::hypot(250, 100), 1e-12 * 270);
    // Its length: the parabola's arc, L/2 sqrt(1 + 16 n^2) + L / 8n asinh 4n with n = s / L.
    const double n = 0.1;
    const double length = 50 * std::sqrt(1 + 16 * n * n) + 100 / (8 * n) * std::asinh(4 * n);
    EXPECT_NEAR(cu::arcLengths(eq)[0], length, 1e-12 * length);
}

TEST(CableTextbook, LevelCatenaryOfGivenLengthAndSpan) {
    // 2 a sinh(B / 2a) = L: a found here by halving, H = q a, sag a (cosh(B / 2a) - 1).
    const double B = 600;
    const double L = 625;
    double lo = 1;
    double hi = 1e6;
    for (int i = 0; i < 200; ++i) {
        const double a = 0.5 * (lo + hi);
        (2 * a * std::sinh(B / (2 * a)) > L ? lo : hi) = a;
    }
    const double a = 0.5 * (lo + hi);
    const cu::TEquilibrium eq = cu::trueEquilibrium(cableLine("base=600 q=2 length=625"));
    EXPECT_NEAR(eq.H, 2 * a, 1e-10 * 2 * a);
    EXPECT_NEAR(cu::cablePoint(eq, 300).at.y, a * (std::cosh(B / (2 * a)) - 1), 1e-9 * B);
    EXPECT_NEAR(eq.tensions[1], 2 * a * std::cosh(B / (2 * a)), 1e-9 * eq.tensions[1]);
}

TEST(CableTextbook, CatenaryVertexBeyondTheLowerSupport) {
    // Support 2 ten above and ten along, a = H / q = 50: the curve's vertex lies before support
    // 1, which is the cable's lowest point; the vertex meets y = y_v - a (cosh((x - x_v) / a) - 1)
    // at both supports.
    const cu::TEquilibrium eq = cu::trueEquilibrium(cableLine("base=10 height=10 q=1 H=50"));
    const auto vertex = cu::cableVertex(eq);
    ASSERT_TRUE(vertex);
    EXPECT_LT(vertex->x, 0);
    const auto y = [&](double x) { return vertex->y - 50 * (std::cosh((x - vertex->x) / 50) - 1); };
    EXPECT_NEAR(y(0), 0, 1e-9 * 10);
    EXPECT_NEAR(y(10), -10, 1e-9 * 10);
    const cu::TCablePoint lowest = cu::cableWhereV(eq, 0);
    EXPECT_EQ(lowest.at.x, 0);
    EXPECT_EQ(lowest.at.y, 0);
}

TEST(CableTextbook, ParabolaWithPointLoads) {
    // The beam's moment at mid-span: R = (100 + 30) / 2, M = 65 * 50 - 50^2 / 2 - 10 * 25 = 1750;
    // H = M / 12.
    const cu::TEquilibrium eq =
        cu::trueEquilibrium(cableLine("base=100 w=1 positions=25,50,75 loads=10,10,10 sag=12"));
    EXPECT_NEAR(eq.H, 1750 / 12.0, 1e-12 * 146);
    EXPECT_NEAR(eq.joints[2].y, 12, 1e-12 * 100);
    // Joint 1: M = 65 * 25 - 25^2 / 2 = 1312.5.
    EXPECT_NEAR(eq.joints[1].y, 1312.5 / (1750 / 12.0), 1e-12 * 100);
}

TEST(CableTextbook, LoadsAsMassesPullTimesG) {
    const cu::TEquilibrium forces = cu::trueEquilibrium(cableLine("base=100 w=19.62 sag=10"));
    const cu::TEquilibrium masses = cu::trueEquilibrium(cableLine("base=100 w=2 g=9.81 sag=10"));
    EXPECT_NEAR(masses.H, forces.H, 1e-12 * forces.H);
    // A pull given with masses is a force.
    const cu::TEquilibrium pulled = cu::trueEquilibrium(cableLine("base=100 w=2 g=9.81 H=981"));
    EXPECT_NEAR(cu::cablePoint(pulled, 50).at.y, 19.62 * 1e4 / (8 * 981), 1e-12 * 100);
}

// n equal loads on lines, each w B / n, hang on the parabola of w at their joints, and the
// lines' middles lie w (B / n)^2 / 8H above it: the distance falls as 1 / n^2.
TEST(CableConvergence, EqualLoadsOnLinesApproachTheParabola) {
    const cu::TEquilibrium curve = cu::trueEquilibrium(cableLine("base=40 height=-10 w=1 H=30"));
    double last = 0;
    for (const int n : {8, 16, 32, 64}) {
        std::string positions;
        std::string loads;
        for (int j = 1; j < n; ++j) {
            positions += (j > 1 ? "," : "") + std::to_string(40.0 * j / n);
            loads += (j > 1 ? "," : "") + std::to_string(40.0 / n);
        }
        const cu::TEquilibrium chain = cu::trueEquilibrium(
            cableLine("base=40 height=-10 positions=" + positions + " loads=" + loads + " H=30"));
        double worst = 0;
        for (int k = 1; k <= n; ++k) {
            const cu::TVector a = chain.joints[k - 1];
            const cu::TVector b = chain.joints[k];
            worst = std::max(worst, std::fabs(cu::cablePoint(curve, 0.5 * (a.x + b.x)).at.y -
                                              0.5 * (a.y + b.y)));
        }
        EXPECT_NEAR(worst, (40.0 / n) * (40.0 / n) / (8 * 30), 1e-6 * worst) << n;
        if (last > 0) {
            EXPECT_NEAR(last / worst, 4, 0.05) << n;
        }
        last = worst;
    }
}

// n equal bars weighing their length hang ever closer to the catenary of q = 1 and their
// length: each halving of the bars takes the joints about four times as close.
TEST(CableConvergence, EqualBarsApproachTheCatenary) {
    for (const double height : {0.0, 8.0}) {
        SCOPED_TRACE(height);
        cu::TProblem curveProblem = cableLine("base=20 q=1 length=30");
        curveProblem.height = height;
        const cu::TEquilibrium curve = cu::trueEquilibrium(curveProblem);
        ASSERT_EQ(curve.status, cu::TEquilibriumStatus::hanging);
        double last = 0;
        for (const int n : {8, 16, 32, 64}) {
            cu::TProblem bars;
            bars.loadsMode = false;
            bars.base = 20;
            bars.height = height;
            bars.lineLen = cu::TSeries<double>(n, 30.0 / n);
            bars.loads.clear();
            const cu::TEquilibrium chain = cu::trueEquilibrium(bars);
            double worst = 0;
            for (int k = 1; k < n; ++k)
                worst = std::max(worst, std::fabs(cu::cablePoint(curve, chain.joints[k].x).at.y -
                                                  chain.joints[k].y));
            if (last > 0) {
                EXPECT_GT(last / worst, 3.5) << n;
            }
            last = worst;
        }
    }
}

struct RefusalCase {
    const char *name;
    const char *line;
    const char *words;
};

class CableRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A fact no cable meets is refused in words that say why, and the problem stays as it was.
TEST_P(CableRefusal, SaysWhyAndKeepsTheProblem) {
    const RefusalCase c = GetParam();
    cu::TProblem problem;
    const cu::TProblem before = problem;
    const std::string wrong = cu::readChainLine(c.line, problem);
    EXPECT_NE(wrong.find(c.words), std::string::npos) << wrong;
    EXPECT_EQ(problem, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CableRefusal,
    ::testing::Values(RefusalCase{"lengthNotLongerThanSpan", "base=10 height=0 w=1 length=10",
                                  "length=10: the cable must be longer than the span, 10"},
                      RefusalCase{"lengthNotLongerThanUnevenSpan", "base=3 height=4 q=1 length=5",
                                  "longer than the span, 5"},
                      RefusalCase{"tmaxBelowTheLeast", "base=10 w=1 tmax=4",
                                  "tmax=4: the load needs a largest pull of more than 5"},
                      RefusalCase{"catenaryTmaxBelowTheLeast", "base=10 q=1 tmax=5",
                                  "the load needs a largest pull of at least"},
                      RefusalCase{"pullAtSupportBelowTheLeast", "base=10 height=5 q=1 T2=1",
                                  "T2=1: the load needs a pull at support 2 of at least"},
                      RefusalCase{"lowestAboveTheLowerSupport", "base=10 height=-5 q=1 lowest=4",
                                  "the lowest point must lie below the lower support, more than 5"},
                      RefusalCase{"angleAboveTheChord", "base=10 height=10 w=1 angle1=-50",
                                  "the cable leaves support 1 between -45 degrees"},
                      RefusalCase{"angleOfNinety", "base=10 w=1 angle2=90", "and 90"},
                      RefusalCase{"twoFactsThatContradict", "q=2 length=10 sag=20",
                                  "length=10 and sag=20: no span meets both"},
                      RefusalCase{"twoAngles", "q=2 angle1=10 angle2=20", "two angles fix no span"},
                      RefusalCase{"bothLoads", "base=10 w=1 q=1 sag=1", "give w or q, not both"},
                      RefusalCase{"barsUnderALoad", "mode=bars base=10 lengths=5,6 q=1",
                                  "bars weigh their length"},
                      RefusalCase{"twoFactsWithABase", "base=10 q=1 sag=1 H=2", "give one of sag"},
                      RefusalCase{"oneFactWithoutABase", "q=1 sag=1", "two facts fix it"},
                      RefusalCase{"aJointThatIsNone", "base=10 q=1 positions=5 loads=1 sag=2:1",
                                  "joint 2 is not a loaded joint"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(CableRefusal, SagAtOrAboveTheChord) {
    cu::TProblem p = cableLine("base=10 w=1 sag=1");
    p.fact->value = 0;
    ASSERT_TRUE(cu::problemRefusal(p));
    EXPECT_NE(cu::problemRefusal(p)->find("must hang below the line between the supports"),
              std::string::npos);
}

// A chain file and a pasted text take chains only: a cable is answered in numbers.
TEST(CableLine, ChainFilesTakeChainsOnly) {
    cu::TProblem problem;
    const cu::TProblem before = problem;
    EXPECT_NE(cu::readFirstChain("# a cable\nbase=100 w=2 sag=10\n", problem).find("quenbry-solve"),
              std::string::npos);
    EXPECT_EQ(problem, before);
    EXPECT_NE(cu::readChainFile("base=20 lengths=10,10,10 loads=1,1\nq=2 length=625 sag=25\n")
                  .error.find("line 2: a cable"),
              std::string::npos);
    EXPECT_EQ(cu::readFirstChain("base=20 lengths=10,10,10 loads=1,1", problem), "");
}

// A cable's line reads back as the same problem, its base left out included.
TEST(CableLine, WritesAndReadsBack) {
    for (const char *line : {"base=100 w=2 sag=10", "q=2 length=625 sag=25",
                             "base=12 height=-3 positions=4,8 loads=6,6 q=0.5 g=9.81 T1=200",
                             "base=10 positions=5 loads=1 angle2=10.5"}) {
        const cu::TProblem p = cableLine(line);
        cu::TProblem back;
        EXPECT_EQ(cu::readChainLine(cu::writeChainLine(p), back), "") << line;
        EXPECT_EQ(back, p) << line;
    }
}

}  // namespace
