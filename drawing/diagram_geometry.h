// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sizes of what the diagram draws at a joint, in diagram pixels: the one place the chain's
// drawing, the true-shape overlay and its legend, and the fitting of a view read them from.
namespace Unit1 {

/// Width of a line's stroke in lines mode.
inline constexpr int lineWidthPx = 2;
/// Width of a bar's stroke.
inline constexpr int barWidthPx = 15;
/// Half the width of a bar's stroke, rounded up: how far a bar reaches beside its line.
inline constexpr int barHalfWidthPx = 8;
/// Length of the string from a joint down to its weight box.
inline constexpr int stringPx = 48;
/// Side of a weight box; it hangs centred under its joint at the string's end.
inline constexpr int weightBoxPx = 48;
/// How far a weight box reaches below its joint.
inline constexpr int weightReachPx = stringPx + weightBoxPx;
/// Half the width of a weight box.
inline constexpr int weightHalfWidthPx = weightBoxPx / 2;
/// How far a joint's number stands above it.
inline constexpr int numberReachPx = 24;
/// How far a joint's number starts left of it.
inline constexpr int numberLeftPx = 6;
/// Room across the widest joint number, "[999]" of a thousand segments; numbers of two digits
/// stay within a weight box's half width right of their joint.
inline constexpr int numberWidestPx = 40;
/// The first joint whose number may pass its weight box on the right.
inline constexpr int firstWideNumber = 100;
/// Half the side of a support's block.
inline constexpr int supportHalfPx = 10;
/// Half the side of a joint's disc or circle.
inline constexpr int jointHalfPx = 5;

}  // namespace Unit1
