// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/layout.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "drawing/Unit1_drawing.h"
#include "model/store.h"

namespace Unit1 {

namespace {

/// Left and top of the diagram, and left of the results panel beside it.
constexpr int diagramLeft = 8;
constexpr int boxesTop = 80;
constexpr int panelLeft = 1040;
/// The forces view stands right of the results panel, as far from it as the panel from the
/// diagram, as high as both.
constexpr int boxesGap = panelLeft - diagramLeft - diagramWidth;
constexpr int forcesLeft = panelLeft + panelWidth + boxesGap;
constexpr int forcesWidth = 420;
/// Inside the forces view, from the top down: the polygon, the sentence's two lines under it,
/// the table and the check box; room around the texts.
constexpr int forcesPad = 10;
constexpr int polygonTop = boxesTop + 4;
constexpr int polygonHeight = 540;
constexpr int sentenceTop = polygonTop + polygonHeight + 2;
constexpr int sentenceHeight = 36;
constexpr int tableTop = sentenceTop + sentenceHeight + 2;
constexpr int checkHeight = 22;
constexpr int checkTop = boxesTop + panelHeight - checkHeight - 8;
constexpr int tableHeight = checkTop - tableTop - 2;
/// The check boxes share their row: the true shape's on the left, the catenary's beside it.
constexpr int trueShapeWidth = 240;
constexpr int catenaryLeft = forcesLeft + forcesPad + trueShapeWidth;
constexpr int catenaryWidth = forcesWidth - 2 * forcesPad - trueShapeWidth;
/// Font of the forces view.
constexpr int forcesFontPx = 14;
/// Client area: the layout with a margin of 10 on the right and at the bottom.
constexpr int clientMargin = 10;
/// Font of the captions of the top row's buttons.
constexpr int buttonFontPx = 21;
/// Font of the process-info check box.
constexpr int checkFontPx = 13;
/// How a value box is changed, and the step box.
constexpr const char *valueHint = "click, then \u2191/\u2193, the wheel, or type a value and Enter";
constexpr const char *stepHint =
    "the step: click, then \u2191/\u2193, the wheel, or type 0.1, 0.2, 0.5, 1, 2, 5, 10, 20 or 50";

constexpr TControlRow rows[] = {
    // name, place, font, bold, caption, hint, header
    {"PaintBox1", {diagramLeft, boxesTop, diagramWidth, diagramHeight}, 0, false, "", "", false},
    {"barimage", {80, 8, iconSize, iconSize}, 0, false, "", "select bars", false},
    {"lineImage", {8, 8, iconSize, iconSize}, 0, false, "", "select lines/loads", false},
    {"countlabel", {160, 16, 70, 18}, 0, false, calc_unit::loadsCaptions.count, "", false},
    {"countBtn1",
     {160, 40, 30, 30},
     buttonFontPx,
     true,
     calc_unit::loadsCaptions.button1,
     "three segments, starting values",
     false},
    {"countBtn2",
     {192, 40, 30, 30},
     buttonFontPx,
     true,
     calc_unit::loadsCaptions.button2,
     "four segments, starting values",
     false},
    {"basehdr", {312, 16, 35, 18}, 0, false, "", "", true},
    {"line1hdr", {480, 16, 38, 18}, 0, false, "", "", true},
    {"line2hdr", {552, 16, 38, 18}, 0, false, "", "", true},
    {"line3hdr", {624, 16, 38, 18}, 0, false, "", "", true},
    {"line4hdr", {696, 16, 38, 18}, 0, false, "", "", true},
    {"load1hdr", {808, 16, 44, 18}, 0, false, "", "", true},
    {"load2hdr", {880, 16, 44, 18}, 0, false, "", "", true},
    {"load3hdr", {952, 16, 44, 18}, 0, false, "", "", true},
    {"PaintBox2", {panelLeft, boxesTop, panelWidth, panelHeight}, 0, false, "", "", false},
    // The chain's buttons: the problem dialog's first, then reset, the forces view and help,
    // as wide as their captions, over the right of the load boxes and the results panel.
    {"editBtn",
     {1012, 40, 40, 30},
     buttonFontPx,
     true,
     "edit",
     "the whole chain in one dialog: lines or bars, supports, segments, units (Ctrl+E)",
     false},
    {"resetBtn",
     {1058, 40, 53, 30},
     buttonFontPx,
     true,
     "reset",
     "the starting values (Ctrl+Z undoes)",
     false},
    {"forcesBtn",
     {1117, 40, 65, 30},
     buttonFontPx,
     true,
     "forces",
     "forces and force polygon (Ctrl+F)",
     false},
    {"helpBtn",
     {1188, 40, 45, 30},
     buttonFontPx,
     true,
     "help",
     "entering a problem, and every key (F1)",
     false},
    {"scaleLabel",
     {232, 40, 65, 26},
     0,
     false,
     "",
     "units per grid square: follows the base",
     false},
    {"Label1", {232, 16, 37, 18}, 0, false, "scale", "", false},
    {"deltalabel", {384, 40, 65, 26}, 0, false, "", stepHint, false},
    {"Label2", {384, 16, 34, 18}, 0, false, "", "", true},
    {"line1label", {480, 40, 57, 26}, 0, false, "", valueHint, false},
    {"line2Label", {552, 40, 57, 26}, 0, false, "", valueHint, false},
    {"line3label", {624, 40, 57, 26}, 0, false, "", valueHint, false},
    {"line4label", {696, 40, 57, 26}, 0, false, "", valueHint, false},
    {"load1label", {808, 40, 57, 26}, 0, false, "", valueHint, false},
    {"load2label", {880, 40, 57, 26}, 0, false, "", valueHint, false},
    {"load3label", {952, 40, 57, 26}, 0, false, "", valueHint, false},
    {"baselabel", {312, 40, 57, 26}, 0, false, "", valueHint, false},
    {"messageLine", {312, boxesTop + 2, 705, 26}, 0, false, "", "", false},
    {"Image1", {1152, 8, 79, 19}, 0, false, "", "goto website", false},
    {"infocheck",
     {1040, 16, 97, 17},
     checkFontPx,
     false,
     "process info",
     "say why no shape is found",
     false},
    {"forcesView",
     {forcesLeft, boxesTop, forcesWidth, panelHeight},
     forcesFontPx,
     false,
     "",
     "",
     false},
    {"forcesSentence",
     {forcesLeft + forcesPad, sentenceTop, forcesWidth - 2 * forcesPad, sentenceHeight},
     0,
     false,
     "",
     "",
     false},
    {"forcesPolygon",
     {forcesLeft, polygonTop, forcesWidth, polygonHeight},
     0,
     false,
     "",
     "",
     false},
    {"forcesTable",
     {forcesLeft + forcesPad, tableTop, forcesWidth - 2 * forcesPad, tableHeight},
     0,
     false,
     "",
     "",
     false},
    {"trueShapeCheck",
     {forcesLeft + forcesPad, checkTop, trueShapeWidth, checkHeight},
     0,
     false,
     "true shape on diagram",
     "",
     false},
    {"catenaryCheck",
     {catenaryLeft, checkTop, catenaryWidth, checkHeight},
     0,
     false,
     "&catenary",
     "the curve of a uniform chain as long as this one, between the same supports (Alt+C)",
     false},
};

}  // namespace

// A name without a row is a fault of the window's own code, found at its first start.
const TControlRow &controlRow(std::string_view name) {
    const auto *row = std::find_if(std::begin(rows), std::end(rows),
                                   [name](const TControlRow &s) { return s.name == name; });
    if (row == std::end(rows)) std::abort();
    return *row;
}

QSize designSize(bool withForces) {
    const int right = withForces ? forcesLeft + forcesWidth : panelLeft + panelWidth;
    return {right + clientMargin, boxesTop + diagramHeight + clientMargin};
}

int forcesShiftToPanel() {
    return forcesLeft - panelLeft;
}

QSize designSizeOverPanel() {
    return designSize(true) - QSize(forcesShiftToPanel(), 0);
}

}  // namespace Unit1
