#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X server: Ctrl+E opens the problem editor, a four-segment problem
# on an uneven span goes in by keys alone, Enter keeps it, and the copied chain and numbers are
# checked against quenbry-solve; Ctrl+Z gives back the chain from before.
# usage: editor.sh PROGRAM SOLVE OUT_DIR
set -euo pipefail
program=$1 solve=$2
source "$(dirname "$0")/lib.sh"
outDir=$3

needTools
needClipboard

problem="mode=loads base=16 height=2 lengths=6,8,6,3 loads=3,5,1"

# cells VALUE...: each value typed into the table's current cell, Enter, and Down to the next row.
cells() {
    local value
    for value in "$@"; do
        xdotool type --delay 40 "$value"
        keys Return Down
    done
}

startX
startApp "$program"
park
copied "the start" "$startLine"

# The editor opens with the base's text chosen: 16 and, a Tab on, the height 2. Two more Tabs
# pass the statement and reach the table's first length. Insert splits the first segment: four.
inDialog ctrl+e "Edit chain"
xdotool type --delay 40 16
keys Tab
xdotool type --delay 40 2
keys Tab Tab Insert Up
cells 6 8 6 3
keys Up Up Up Right
cells 3 5 1
import -window root "$outDir/editor-dialog.png"
keys Return
waitFor "Enter left the editor open" dialogGone "Edit chain"
takeFocus
copied "the problem edited" "$problem"
numbersAsSolved "$problem" 13
echo "$problem" | "$solve" | grep -q '"loads":\[3,5,1\]' || fail "quenbry-solve did not read the copied chain"

# The edit is one change: one Ctrl+Z gives back the start.
keys ctrl+z
copied "undone" "$startLine"

alive
echo "editor: $checks passed, 0 failed"
