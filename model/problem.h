// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/series.h"

// The problem a student states: the supports, the segments and their loads. A value, apart from
// what any solver makes of it and from how a picture shows it.
// Frame: support 1 at (0, 0), support 2 at (base, -height), x to the right, y downward.
namespace calc_unit {

/// Fewest segments a problem has.
inline constexpr int minSegments = 2;
/// Most segments a problem may have.
inline constexpr int maxSegments = 1000;

/// The one more fact that fixes the shape of a problem stated by load positions.
enum class TFactKind : std::uint8_t {
    depth,   ///< a joint lies `value` below support 1 (negative: above it)
    sag,     ///< a joint lies `value` below the straight line between the supports
    pull,    ///< the horizontal pull H is `value`
    tmax,    ///< the largest member force is `value`
    length,  ///< the chain's whole length is `value`
    lowest,  ///< the lowest point of the cable lies `value` below support 1
    pull1,   ///< the pull at support 1 is `value`
    pull2,   ///< the pull at support 2 is `value`
    angle1,  ///< the cable leaves support 1 `value` degrees below the horizontal
    angle2,  ///< the cable leaves support 2 `value` degrees below the horizontal
};

/// A fact of a problem stated by load positions.
struct TFact {
    TFactKind kind = TFactKind::depth;
    /// The joint a depth or a sag is given for, 1..number of loads; 0 for the other facts, and
    /// for a sag at mid-span.
    int joint = 0;
    /// Model units for a depth, a sag, a lowest point or a length; force units for a pull or a
    /// largest force; degrees for an angle.
    double value = 0;
    bool operator==(const TFact &) const = default;
};

/// Most letters of a unit's word.
inline constexpr std::size_t maxUnitLetters = 8;

/// The words a problem's numbers are given in, shown after them and never converted; both empty
/// when none are given.
struct TUnits {
    std::string force;
    std::string length;
    bool operator==(const TUnits &) const = default;
    bool given() const { return !force.empty() || !length.empty(); }
};

/// A problem as it is stated. A default problem is the start-up chain: three lines of 10 on a
/// base of 20, unit loads, level supports.
struct TProblem {
    /// True: weightless lines with loads at the inner joints; false: bars whose weight equals
    /// their length.
    bool loadsMode = true;
    /// Horizontal distance between the supports, model units, > 0.
    double base = 20;
    /// How far support 2 stands above support 1, model units; negative: below.
    double height = 0;
    /// Segment lengths 1..N, model units; empty for a problem stated by load positions.
    TSeries<double> lineLen{10, 10, 10};
    /// Loads at the inner joints 1..N-1 in lines mode, force units in which a bar of length L
    /// weighs L; empty in bars mode.
    TSeries<double> loads{1, 1};
    /// Horizontal distances of the loaded joints 1..N-1 from support 1 for a problem stated by
    /// load positions (lines mode), model units; empty for a problem stated by lengths.
    TSeries<double> positions{};
    /// The fact that fixes the shape of a problem stated by load positions; none otherwise.
    std::optional<TFact> fact{};
    /// The units its numbers are given in.
    TUnits units{};
    /// Horizontal loads at the inner joints 1..N-1 beside `loads`, load units, positive towards
    /// support 2; empty where every load hangs straight down. Lines mode only.
    TSeries<double> sideLoads{};
    /// The inner joints that are rings sliding along the line through them, increasing; empty
    /// for none. Lines mode only.
    std::vector<int> rings{};
    /// The lines' stiffness EA, load units: one for every line, or one for each; empty where the
    /// lines keep their lengths. Lines mode only.
    TSeries<double> stiffness{};
    /// Load spread along the horizontal over the whole span, force units per model unit; 0 for
    /// none. A cable under it alone hangs as a parabola.
    double w = 0;
    /// Load spread along the cable's own length, force units per model unit; 0 for none. A
    /// cable under it alone hangs as a catenary.
    double q = 0;
    /// Gravity, force units per mass unit: every load, w and q is then a mass (per length) and
    /// its force is that times g; 0 where loads are forces.
    double g = 0;
    /// The base is found from two facts: base holds nothing the solve reads.
    bool baseUnknown = false;
    /// The fact besides `fact` that fixes a cable whose base is found; none otherwise.
    std::optional<TFact> secondFact{};

    bool operator==(const TProblem &) const = default;
};

/// The curve a cable between two loads hangs in.
enum class TCableKind : std::uint8_t {
    none,      ///< no distributed load: straight lines
    parabola,  ///< a load along the horizontal, w
    catenary,  ///< a load along the cable, q
};

/// The distributed load's kind of a problem.
TCableKind cableKind(const TProblem &problem);
/// A problem of lines with a distributed load, stated by neither lengths nor positions: one arc
/// between the supports, fixed by facts.
bool plainCable(const TProblem &problem);

/// Number of segments: the lengths, or one more than the load positions (one arc for a plain
/// cable).
int lineCount(const TProblem &problem);
/// True for a problem stated by the positions of its loads and one fact; a plain cable is one,
/// of no loads.
bool statedByPositions(const TProblem &problem);

/// True for a problem with sideways loads, rings or elastic lines.
bool hasLineExtras(const TProblem &problem);
/// Why the sideways loads, rings and stiffness of problem make no problem: bars mode, a
/// statement by positions, a count that does not match, a ring on a joint that does not exist,
/// a value out of range ("rings: joint 4 does not exist; the inner joints are 1 to 3"); nothing
/// when they do or there are none.
std::optional<std::string> extrasRefusal(const TProblem &problem);

/// Default lengths for count segments and, in lines mode, unit loads; the base, height and
/// mode are kept, a statement by positions becomes one by lengths.
void loadDefaults(TProblem &problem, int count);
/// Base 20 on level supports.
void resetBase(TProblem &problem);

/// A unit's word as a chain line holds it: one to maxUnitLetters letters a to z, A to Z.
bool isUnitWord(std::string_view word);
/// Why units cannot be written into a chain line and read back: a word that is not a unit's
/// word, or one word without the other ("units: 'kilonewton' is not 1 to 8 letters"); nothing
/// when none are given or both are words. The model itself takes any units: the drawing names
/// what it is given.
std::optional<std::string> unitsRefusal(const TUnits &units);

/// Why count positions and loads loads make no problem: "loads: 3 positions take 3 loads, not 2".
std::string loadsForPositions(int count, int loads);

}  // namespace calc_unit
