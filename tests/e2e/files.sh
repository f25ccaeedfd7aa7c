#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X server, saving through the real file dialog in every format
# and printing through the real print dialog to a PDF file, with no printer installed.
# usage: files.sh PROGRAM SOLVE OUT_DIR
set -euo pipefail
program=$1 solve=$2
source "$(dirname "$0")/lib.sh"
outDir=$3

needTools
command -v pdftotext >/dev/null || {
    echo "SKIP: missing pdftotext: install the Debian package poppler-utils" >&2
    exit "$skipStatus"
}
problem="mode=bars base=15 lengths=6,6,6,6"

# saveAs FILE: Ctrl+S, the file's path typed into the dialog, Enter; the file appears.
saveAs() {
    inDialog ctrl+s "Save chain, picture or numbers"
    xdotool type --delay 20 "$1"
    keys Return
    waitFor "the dialog stayed after saving $1" dialogGone "Save chain, picture or numbers"
    waitFor "$1 was not written" test -s "$1"
    takeFocus
    checks=$((checks + 1))
}
# isPdf FILE: a PDF of one page.
isPdf() { [ "$(head -c 5 "$1")" = "%PDF-" ] && [ "$(grep -a -c '/Type /Page$' "$1")" -eq 1 ]; }
# drawnPage FILE: the page is drawn, not pictured: a reader finds the chain's line as its title
# and the forces table's words in it, and it weighs under 200 KB.
drawnPage() {
    local text words
    text=$(pdftotext -raw "$1" - | tr -s ' \n' '  ')
    for words in "$problem" "largest force" "total length" "R1 angle" "degrees below the horizontal"; do
        grep -qF -- "$words" <<<"$text" || fail "$1 has no text \"$words\": $text"
    done
    [ "$(stat -c %s "$1")" -lt 204800 ] || fail "$1 weighs $(stat -c %s "$1") bytes"
}

# Four bars on a base of 15, the forces view open, so that the pictures carry the force polygon
# and the table too. A print to a file lands in the folder the program starts in, below its
# home.
startX
cd "$work"
printf '%s' "$problem" >"$work/start.chain"
appArgs=("$work/start.chain")
startApp "$program" HOME="$work"
park
narrowW=$winW
keys ctrl+f
forcesShown() { readGeometry && [ "$winW" -gt "$narrowW" ]; }
waitFor "the forces view did not open" forcesShown
awaitSteady "the window with the forces view kept changing"
takeFocus

saveAs "$work/saved.chain"
[ "$(grep -v '^#' "$work/saved.chain")" = "$problem" ] || fail "saved.chain holds $(cat "$work/saved.chain")"
"$solve" <"$work/saved.chain" | grep -q '"line":2' || fail "quenbry-solve did not read saved.chain's chain line"

# A picture: diagram and panel side by side, the polygon beside them, at twice the layout, and
# the forces table under the polygon, which reaches below the diagram.
saveAs "$work/saved.png"
read -r savedW savedH < <(identify -format '%w %h\n' "$work/saved.png")
[ "$savedW" -eq 3732 ] && [ "$savedH" -gt 1746 ] || fail "saved.png is ${savedW}x$savedH"
cp "$work/saved.png" "$outDir/files-saved.png"
saveAs "$work/saved.jpg"
[ "$(identify -format '%m' "$work/saved.jpg")" = JPEG ] || fail "saved.jpg is no JPEG"
saveAs "$work/saved.pdf"
isPdf "$work/saved.pdf" || fail "saved.pdf is not a PDF of one page"
drawnPage "$work/saved.pdf"
saveAs "$work/saved.csv"
# The batch tool's CSV of the chain: its header, then the chain's row, with CRLF line ends.
head -n 1 "$work/saved.csv" | grep -q '^line,mode,base,height,L1,' || fail "saved.csv begins $(head -n 1 "$work/saved.csv")"
grep -q $'^1,bars,15,0,6,6,6,6,.*\r$' "$work/saved.csv" || fail "saved.csv has no row of the chain: $(cat "$work/saved.csv")"
# No file is left half written beside them.
[ "$(ls "$work" | grep -c '^saved\.')" -eq 5 ] || fail "more than the saved files: $(ls "$work")"

# Printing: the print dialog offers a PDF file where no printer is installed; Enter prints.
inDialog ctrl+p Print
keys Return
waitFor "the print dialog stayed" dialogGone Print
waitFor "nothing was printed to $work/quenbry.pdf" isPdf "$work/quenbry.pdf"
drawnPage "$work/quenbry.pdf"
checks=$((checks + 1))

alive
echo "files: $checks passed, 0 failed"
