#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The chain model: one chain held in module-level state, the process-info log, the geometry
// primitives, the two equilibrium solvers and the dispatch between them.
// Frame: support 1 at (0, 0), support 2 at (base, 0), x to the right, y downward, angles in
// radians from +x towards +y. Arrays are indexed from 1 like the segments and joints they
// describe; element 0 is never used.
namespace calc_unit {

/// A plane vector in model units: x to the right, y downward.
struct TVector {
    double x;
    double y;
};

/// Most segments a chain can have.
inline constexpr int maxLines = 4;
/// Iterations a solve may spend; `loopsLeft` starts here.
inline constexpr std::uint16_t loopBudget = 1000;
/// Entries of the process-info ring buffer.
inline constexpr int infoSize = 20;
/// Default lengths: entries 1..3 for three segments, 4..7 for four.
inline constexpr std::array<double, 8> defaultLines{0, 10, 10, 10, 8, 8, 8, 8};
/// Step sizes 1..9, which are also the drawing scales (model units per 48-pixel square).
inline constexpr std::array<double, 10> deltas{0, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50};
/// Pixels per grid square of the diagram.
inline constexpr int squarePx = 48;
/// 180 / pi, for the degree texts.
inline constexpr double degPerRad = 57.29577951308232;

/// True: weightless lines with user loads; false: bars whose weight equals their length.
extern bool loadsMode;
/// Number of segments, 3 or 4.
extern std::uint8_t lineCount;
/// Distance between the supports, model units, > 0.
extern double base;
/// Segment lengths 1..lineCount, model units.
extern std::array<double, maxLines + 1> lineLen;
/// Loads at joints 1..lineCount-1, force units in which a bar of length L weighs L.
extern std::array<double, maxLines> loads;
/// Solved segment vectors 1..lineCount, each from its start joint to its end joint.
extern std::array<TVector, maxLines + 1> vectors;
/// Starting bracket of segment 1's angle in the three-segment solver, radians.
extern double angleLo;
extern double angleHi;
/// Model units per grid square; always one of `deltas`.
extern double scale;
/// The last solve produced a valid shape.
extern bool solved;
/// Iterations left of the last solve's budget.
extern std::uint16_t loopsLeft;
/// Process-info logging is on.
extern bool processInfo;
/// Log entries 1..20; empty strings are entries too.
extern std::array<std::string, infoSize + 1> infoLines;
/// Index of the newest log entry, 0 when the log is empty.
extern std::uint8_t infoCount;
/// A 21st entry has arrived since the log was emptied.
extern bool infoWrapped;
/// Distance between the supports in diagram pixels: base / scale * 48, ties to even.
extern std::uint16_t basePx;

/// Default lengths and unit loads for the current lineCount; further entries are kept.
void loadDefaults();
/// base 20, scale 1, basePx 960.
void resetBase();
/// Empties the log.
void clearInfo();
/// Appends s to the log (overwriting the oldest entry once full); no-op while logging is off.
void addInfo(std::string_view s);
/// An angle in radians as degrees with one decimal ("#0.0").
std::string degText(double angle);

/// Direction angle of (x, y), radians in (-pi, pi]; the zero vector gives pi/2.
double angleOf(double y, double x);
/// Angle between sideA and sideB facing `opposite` (cosine rule, clamped), radians in [0, pi].
double triAngle(double opposite, double sideA, double sideB);
/// Replaces a and b with the components of f along their directions (a + b = f).
void splitForce(TVector &a, TVector &b, TVector f);
/// Euclidean length.
double vecLength(TVector v);
/// Component-wise sum.
TVector vecAdd(TVector a, TVector b);

/// Lays out three segments for segment 1 at angle alpha (radians); sets solved.
void place3(double alpha);
/// Bisects segment 1's angle until segment 2 carries one force; at most 1000 steps.
void solve3();
/// Lays out four segments for the support angles A1 and A4; false (and a log group) if invalid.
bool place4(double A1, double A4);
/// Chooses and places the first pair of support angles; sets solved.
void startAngles4(double &A1, double &A4);
/// Adjusts A1 and A4 until segments 2 and 3 balance; at most 1000 iterations.
void solve4();
/// Bars to loads, then the solver for lineCount, then the check of the solved shape.
void solveChain();

/// Position of joint k (0..lineCount) from support 1 as running sums of vectors, model units.
TVector jointPos(int k);
/// Slope of a segment as the results panel shows it: atan(y / x) in degrees, -90..90.
double slopeDeg(TVector v);

/// Index of the smallest step value not below b * 0.05; 0 when there is none (b > 1000).
std::uint8_t scaleIndex(double b);
/// Stores a new base with the scale and basePx that go with it; past 1000 the scale stays 50.
void setBase(double b);

}  // namespace calc_unit
