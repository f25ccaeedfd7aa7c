// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/calc_unit.h"
#include "model/problem.h"

// Problems as the textbooks state them: weightless lines with loads hung at given horizontal
// distances from support 1, and one more fact (a joint's depth or sag, the horizontal pull, the
// largest force or the whole length). The shape is the funicular polygon of the loads through
// both supports: with H the horizontal pull, joint j lies mu_j / H below the chord, mu_j the
// bending moment a simple beam of the same span would carry at x_j. The fact fixes H.
namespace calc_unit {

/// The funicular polygon of a problem stated by load positions.
struct TFunicular {
    /// Horizontal pull, load units, > 0.
    double H = 0;
    /// Downward pull of member 1 on support 1, load units: support 1's upward force V1.
    double V = 0;
    /// Upward force of support 2 on the chain, load units.
    double V2 = 0;
    /// Joints 0..N, model units, y downward: support 1, the loaded joints, support 2.
    std::vector<TVector> joints;
    /// Member vectors 1..N, each from joint k-1 to joint k, model units.
    TSeries<TVector> vectors;
    /// Member lengths 1..N, model units.
    TSeries<double> lengths;
    /// Member forces 1..N, load units, > 0.
    TSeries<double> tensions;
    /// How far the rounding may have moved a joint from the exact polygon, over the span: the
    /// pull found for a largest force or a length moves every joint with it.
    double jointError = 0;
    /// A largest force met by two chains, of which this is the one of the larger pull.
    bool twoChains = false;
};

/// Why the model takes no shape from a problem stated by load positions, in words that name
/// what is wrong and the bound it missed ("depth=2:0.5: joint 2 must lie more than 1.2 below
/// support 1"); nothing when it takes one. A problem stated by lengths has nothing to refuse here.
std::optional<std::string> positionsRefusal(const TProblem &problem);

/// The funicular polygon of a problem stated by load positions that positionsRefusal takes.
std::optional<TFunicular> funicularOf(const TProblem &problem);

/// problem stated by its lengths: a problem stated by load positions turned into the lengths of
/// its funicular polygon, with its loads, base, height and units; a problem stated by lengths
/// as it is. Nothing where positionsRefusal refuses it.
std::optional<TProblem> lengthsStated(const TProblem &problem);

/// The fact of a problem as a chain line writes it: "depth=2:1.5", "sag=1:0.75", "H=12",
/// "tmax=30", "length=21".
std::string factWord(const TFact &fact);

/// The statement in words for a sentence: "the depth of joint 2", "the sag of joint 1", "the
/// horizontal pull", "the largest force", "the length".
std::string factWords(const TFact &fact);

}  // namespace calc_unit
