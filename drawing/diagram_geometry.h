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

}  // namespace Unit1
