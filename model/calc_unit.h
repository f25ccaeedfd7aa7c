// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>

#include "model/problem.h"
#include "model/series.h"

// The step solver of a chain: its process-info log, the geometry primitives, the two
// equilibrium solvers and the dispatch between them, and the limits of a value step.
// Frame: support 1 at (0, 0), support 2 at (base, -height), x to the right, y downward, angles in
// radians from +x towards +y. Segments and joints are numbered from 1.
namespace calc_unit {

/// A plane vector in model units: x to the right, y downward.
struct TVector {
    double x;
    double y;
};

/// Most segments the step solvers take.
inline constexpr int maxLines = 4;
/// Iterations a solve may spend; `loopsLeft` starts here.
inline constexpr std::uint16_t loopBudget = 1000;
/// Entries of the process-info ring buffer.
inline constexpr int infoSize = 20;
/// Step sizes 1..9, which are also the drawing scales (model units per 48-pixel square).
inline constexpr std::array<double, 10> deltas{0, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50};
/// 180 / pi, for the degree texts.
inline constexpr double degPerRad = 180 / std::numbers::pi;

/// The process-info log: the newest `infoSize` lines, read back oldest first.
class TInfoLog {
  public:
    /// Forgets every line.
    void clear();
    /// Appends s, overwriting the oldest line once the ring is full.
    void add(std::string_view s);

    /// The lines held, oldest first.
    class Lines {
      public:
        class iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string;
            using difference_type = std::ptrdiff_t;
            using pointer = const std::string *;
            using reference = const std::string &;
            iterator() = default;
            reference operator*() const;
            iterator &operator++() {
                ++at_;
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++at_;
                return old;
            }
            bool operator==(const iterator &) const = default;

          private:
            friend class Lines;
            iterator(const TInfoLog *log, int at) : log_(log), at_(at) {}
            const TInfoLog *log_ = nullptr;
            int at_ = 0;  ///< 0 is the oldest line
        };
        iterator begin() const { return {log_, 0}; }
        iterator end() const { return {log_, log_->size()}; }

      private:
        friend class TInfoLog;
        explicit Lines(const TInfoLog *log) : log_(log) {}
        const TInfoLog *log_;
    };

    /// The one reader of the log: its lines, oldest first.
    Lines lines() const { return Lines(this); }
    /// Number of lines held, 0..infoSize.
    int size() const { return infoWrapped ? infoSize : infoCount; }
    bool empty() const { return size() == 0; }

  private:
    /// Slots 1..infoSize; empty strings are entries too.
    std::array<std::string, infoSize + 1> infoLines{};
    /// Slot of the newest line, 0 when the log is empty.
    std::uint8_t infoCount = 0;
    /// A line has been overwritten since the log was emptied.
    bool infoWrapped = false;
};

/// The step solvers' own record of a chain of three or four segments on level supports: the
/// problem they solve, their settings and the state they leave. Arrays are indexed from 1 like the
/// segments and joints they describe; element 0 is never used.
struct TStepChain {
    /// True: weightless lines with user loads; false: bars whose weight equals their length.
    bool loadsMode = true;
    /// Number of segments, 3 or 4.
    std::uint8_t lineCount = 3;
    /// Distance between the supports, model units, > 0.
    double base = 20;
    /// Segment lengths 1..lineCount, model units.
    std::array<double, maxLines + 1> lineLen{0, 10, 10, 10, 0};
    /// Loads at joints 1..lineCount-1, force units in which a bar of length L weighs L.
    std::array<double, maxLines> loads{0, 1, 1, 0};
    /// Process-info logging is on.
    bool processInfo = false;
    /// Solved segment vectors 1..lineCount, each from its start joint to its end joint.
    std::array<TVector, maxLines + 1> vectors{};
    /// The last solve produced a valid shape.
    bool solved = false;
    /// Iterations left of the last solve's budget.
    std::uint16_t loopsLeft = 0;
    /// Why the last solve failed, when processInfo is on.
    TInfoLog info;
};

/// What the step solver made of a problem: the shape it drew, whether it is one, and why not.
struct TStepResult {
    /// The step solver ran: it solves three or four segments on level supports stated by their
    /// lengths (stepSolverRuns); for every other problem only the exact equilibrium answers.
    bool ran = false;
    /// Segment vectors 1..N of the last shape the solver laid out, model units; where a solve
    /// laid out none, those an earlier solve left (zero vectors at first).
    TSeries<TVector> vectors;
    /// The loads at joints 1..N-1 the solver used: the problem's, or in bars mode half of each
    /// bar at its two ends.
    TSeries<double> loads;
    /// The vectors form a shape in equilibrium.
    bool solved = false;
    /// Iterations left of the last solve's budget.
    std::uint16_t loopsLeft = 0;
    /// Why the last solve failed, when process info was on.
    TInfoLog info;
};

/// Iterations the solve of result spent, 0..loopBudget: the loop count the panel and the batch
/// tool show.
inline int loopsUsed(const TStepResult &result) {
    return loopBudget - result.loopsLeft;
}

/// Empties the chain's log.
void clearInfo(TStepChain &chain);
/// Appends s to the chain's log; no-op while its processInfo is off.
void addInfo(TStepChain &chain, std::string_view s);
/// An angle in radians as degrees with one decimal ("#0.0").
std::string degText(double angle);

/// Direction angle of (x, y), radians in (-pi, pi]; the zero vector gives pi/2.
double angleOf(double y, double x);
/// Angle between sideA and sideB facing `opposite` (cosine rule, clamped), radians in [0, pi].
double triAngle(double opposite, double sideA, double sideB);
/// Replaces a and b with the components of f along their directions (a + b = f); for nearly
/// parallel directions with 10000 a and -10000 b instead.
void splitForce(TVector &a, TVector &b, TVector f);
/// Euclidean length: exactly sqrt(x * x + y * y) where that neither overflows nor underflows,
/// and std::hypot beyond, so that a length is never lost to its squares. The norm of the exact
/// solve, inline because it takes it in its innermost loops; the step solver keeps its own
/// sqrt, whose last bits its loop counts depend on.
inline double vecLength(TVector v) {
    // Squares of components between these stay normal doubles.
    constexpr double squareSafeLo = 1e-150;
    constexpr double squareSafeHi = 1e150;
    const double m = std::max(std::fabs(v.x), std::fabs(v.y));
    if (m > squareSafeLo && m < squareSafeHi) return std::sqrt(v.x * v.x + v.y * v.y);
    // A balanced joint's residual is often 0 exactly.
    if (m == 0) return 0;
    return std::hypot(v.x, v.y);
}
/// Component-wise sum.
inline TVector vecAdd(TVector a, TVector b) {
    return {a.x + b.x, a.y + b.y};
}

/// Load at the joint between bars of lengths a and b: half of each, in load units (a bar of
/// length L weighs L).
double barLoad(double a, double b);

/// Bisects segment 1's angle until segment 2 carries one force; at most 1000 steps.
void solve3(TStepChain &chain);
/// Adjusts the support angles until segments 2 and 3 balance; at most 1000 iterations.
void solve4(TStepChain &chain);
/// Bars to loads, then the solver for lineCount, then the check of the solved shape.
void solveChain(TStepChain &chain);

/// Whether the step solver takes problem: three or four segments on level supports, stated by
/// their lengths, with loads that hang straight down from fixed joints and lines that keep their
/// lengths.
bool stepSolverRuns(const TProblem &problem);
/// The step solve of problem into result, with the process-info log when processInfo. Where
/// the solver lays out no shape, result keeps the vectors it held (those of an earlier solve);
/// for a problem the step solver does not take, it only says so (ran false) and holds N zero
/// vectors and the loads.
void solveChain(const TProblem &problem, bool processInfo, TStepResult &result);

/// Position of joint k (0..N) from support 1 as running sums of vectors 1..N, model units.
TVector jointPos(const TSeries<TVector> &vectors, int k);
/// Position of joint k (0..lineCount) of the step solvers' chain, the same way.
TVector jointPos(const TStepChain &chain, int k);
/// Slope of a segment as the results panel shows it: atan(y / x) in degrees, -90..90.
double slopeDeg(TVector v);

/// Index of the smallest step value not below b * 0.05; 0 when there is none (b > 1000).
std::uint8_t scaleIndex(double b);
/// The smallest value of the series 1, 2, 5, 10, 20, 50, ... (and 0.5, 0.2, 0.1, ... below 1)
/// not below x > 0.
double seriesAtLeast(double x);
/// The drawing scale that goes with a base, model units per grid square: deltas[scaleIndex(b)],
/// and beyond the table the series continued (100, 200, 500, ...), so that the base spans at
/// most 20 squares.
double baseScale(double b);

// ---- the limits of a value step ----
// A step that breaks one of these is refused: the chain keeps its value and is not solved.
// Each takes the candidate value (already snapped to the step) and the chain as it stands.

/// The largest load a step may reach.
inline constexpr double maxLoad = 50;

/// Sum of the segment lengths, model units. Each addition is rounded to a double at once: the sum
/// is not carried in extended precision.
double lineSum(const TProblem &problem);
/// value cut down to a whole multiple of step, a quotient within 1e-6 below a whole number
/// counting as that number.
double snap(double value, double step);
/// The snapped candidate one step up (direction +1) or down (-1) from old.
double stepped(double old, double step, int direction);
/// A shorter base stays above 0.39 of the chain's length, so the chain never hangs deeper than
/// the diagram shows.
bool baseDownAllowed(const TProblem &problem, double newBase);
/// A longer base stays two steps short of the chain's length, so the chain never pulls taut,
/// and within the scale table (at most 1000), so the second support stays on the diagram.
bool baseUpAllowed(const TProblem &problem, double newBase, double step);
/// A longer segment stays shorter than the base, and the chain with one more step shorter than
/// three bases.
bool lineUpAllowed(const TProblem &problem, double newLen, double step);
/// A shorter segment stays at least one scale unit of the base (baseScale) long, and the chain
/// stays a step longer than the base plus a step.
bool lineDownAllowed(const TProblem &problem, double newLen, double step);
/// A heavier load stays at most maxLoad.
bool loadUpAllowed(double newLoad);
/// A lighter load stays at least one step.
bool loadDownAllowed(double newLoad, double step);
/// Share of the chain's length that a shorter base must stay above.
inline constexpr long double baseDownShare = 0.39L;
/// Bases that the chain's length must stay below.
inline constexpr long double lineUpBases = 3.0L;

}  // namespace calc_unit
