#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X server: support 2 dragged with the mouse and the chain copied;
# a shape kept, a step, and a screenshot that holds both shapes; a sheet of three chains opened
# from the command line and turned with Ctrl+Page Down.
# usage: shape.sh PROGRAM OUT_DIR
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
outDir=$2

needTools
needClipboard

startX
startApp "$program"
park
copied "the start" "$startLine"

# Support 2 stands at diagram (984, 24); two squares left and four down is base 18, height -4.
support=($(dia 984 24))
xdotool mousemove --sync $((winX + support[0])) $((winY + support[1])) mousedown 1
for step in 1 2 3 4; do
    xdotool mousemove --sync $((winX + support[0] - 24 * step)) $((winY + support[1] + 48 * step))
done
xdotool mouseup 1
park
copied "support 2 dragged" "mode=loads base=18 height=-4 lengths=10,10,10 loads=1,1"
keys ctrl+z
copied "the drag undone" "$startLine"

# The shape kept, then load 1 heavier: the kept chain stays in grey under the live one.
keys ctrl+k Down
grey="128 128 128"
# The diagram's pixels of the kept shape's colour in the last screenshot.
greyOnDiagram() {
    local row
    for ((row = diagramY; row < diagramY + 841; row++)); do
        od -An -v -tu1 -j $(((row * winW + diagramX) * 3)) -N $((1009 * 3)) "$work/shot.rgb"
    done | awk -v want="$grey" '
        { for (i = 1; i <= NF; i++) { v[n++ % 3] = $i; if (n % 3 == 0 && v[0] " " v[1] " " v[2] == want) grey++ } }
        END { print grey + 0 }'
}
keptShown() { shot && [ "$(greyOnDiagram)" -gt 100 ]; }
waitFor "the kept shape is not drawn" keptShown
# The live chain in black over the grid, its lines, joints and weight boxes' numbers.
[ "$(ink $(dia 30 30) 950 700)" -gt 500 ] || fail "the live chain is not drawn beside the kept one"
savePng "$outDir/shape-kept.png"
checks=$((checks + 1))
copied "load 1 heavier" "mode=loads base=20 lengths=10,10,10 loads=1.1,1"
keys Escape
keptGone() { shot && [ "$(greyOnDiagram)" -eq 0 ]; }
waitFor "Escape did not clear the kept shape" keptGone
stopAll

# A sheet of three chains from the command line: the first, then the next two.
cat >"$work/sheet.chain" <<'SHEET'
# Example 1
base=10 lengths=6,6 loads=10
# Example 2
base=12 positions=4,8 loads=6,6 depth=1:3
mode=bars base=20 lengths=8,8,8,8
SHEET
startX
appArgs=("$work/sheet.chain")
startApp "$program"
park
copied "the sheet's first chain" "mode=loads base=10 lengths=6,6 loads=10"
keys ctrl+Next
copied "the sheet's second chain" "mode=loads base=12 positions=4,8 loads=6,6 depth=1:3"
keys ctrl+Next
copied "the sheet's third chain" "mode=bars base=20 lengths=8,8,8,8"
echo "shape: $checks checks passed"
