// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <string_view>

// The window's layout as data: each control's place, font, text and tag at zoom 1.
namespace Unit1 {

/// A control of the window, placed in pixels of the client area at zoom 1.
struct TControlRow {
    /// The control's name, also its object name.
    const char *name;
    QRect design;
    /// Font height, pixels; 0 takes the window's font.
    int fontPx;
    bool bold;
    /// The text of a label or button.
    const char *caption;
    /// The hint shown while the pointer rests on the control.
    const char *hint;
    /// A value box's header: its caption is the box's name, which the model gives.
    bool header;
};

/// Height of the window's own font, pixels at zoom 1.
inline constexpr int windowFontPx = 16;

/// The row of the control called name; every control of the window has one.
const TControlRow &controlRow(std::string_view name);
/// Size of the client area at zoom 1, with the forces view beside the results panel or without.
QSize designSize(bool withForces = false);
/// Layout pixels the forces view moves left to stand in the results panel's place.
int forcesShiftToPanel();
/// Size of the client area at zoom 1 with the forces view in the results panel's place.
QSize designSizeOverPanel();

}  // namespace Unit1
