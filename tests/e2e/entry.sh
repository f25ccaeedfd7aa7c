#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X server: a textbook problem typed in, its answer copied out and
# checked against quenbry-solve; a refused value; undo and redo; a paste; quenbry FILE.
# usage: entry.sh PROGRAM SOLVE OUT_DIR
set -euo pipefail
program=$1 solve=$2
source "$(dirname "$0")/lib.sh"
outDir=$3

needTools
needClipboard

problem="mode=loads base=16 lengths=6,8,6 loads=3,5"

# typeInto CONTROL TEXT: selects the box and types TEXT and Enter into it.
typeInto() {
    press "$1"
    park
    xdotool type --delay 40 -- "$2"
    keys Return
}

startX
startApp "$program"
park
copied "the start" "$startLine"

# The problem: lines 6, 8, 6 on base 16 with loads 3 and 5. Base 16 is 768 pixels at scale 1.
typeInto baselabel 16
typeInto line1label 6
typeInto line2Label 8
typeInto line3label 6
typeInto load1label 3
typeInto load2label 5
support2At 792 "base 16 typed"
copied "the problem typed in" "$problem"
targets=$(clip TARGETS)
[[ "$targets" == *image/png* ]] || fail "the copy holds no picture: $targets"
clip image/png >"$work/diagram.png"
[ "$(identify -format '%wx%h' "$work/diagram.png")" = 1009x841 ] || fail "the copied diagram is not 1009x841"
cp "$work/diagram.png" "$outDir/entry-diagram.png"

# The copied numbers against the batch tool's answer to the copied line.
numbersAsSolved "$problem" 16

# A refused value: a length is never negative. The line of words shows its red frame over the
# diagram, below the row of scale numbers and support 2; the chain stays, and the next input
# takes the words away.
frameRed="200 30 30"
typeInto line1label -5
expect "the refusal is said" 500 118 "$frameRed"
shot
savePng "$outDir/entry-refused.png"
copied "after the refused value" "$problem"
keys shift
notSaid() { shot && [ "$(px 500 118)" != "$frameRed" ]; }
waitFor "the words stayed after the next input" notSaid

# Undo back to the start-up chain, then redo by both keys.
keys ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z ctrl+z
support2At 984 "undone to the start"
copied "undone to the start" "$startLine"
keys ctrl+y ctrl+y ctrl+y ctrl+shift+z ctrl+shift+z ctrl+shift+z
copied "redone" "$problem"

# A paste of a line from elsewhere: four bars of 6 on base 15 (720 pixels).
printf '%s' "mode=bars base=15 lengths=6,6,6,6" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
pids+=($!)
waitFor "xclip did not take the clipboard" clipIs "mode=bars base=15 lengths=6,6,6,6"
keys ctrl+v
support2At 744 "pasted"
copied "pasted" "mode=bars base=15 lengths=6,6,6,6"

# quenbry FILE starts with the file's chain.
kill "$app"
wait "$app" 2>/dev/null || true
printf '# homework 3\n%s\n' "$problem" >"$work/homework.chain"
appArgs=("$work/homework.chain")
startApp "$program"
park
support2At 792 "started with a file"
copied "started with a file" "$problem"

alive
echo "entry: $checks passed, 0 failed"
