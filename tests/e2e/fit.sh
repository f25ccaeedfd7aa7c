#!/usr/bin/env bash
# The real program on screens of several sizes and scales: the whole window lies on the screen,
# a step still redraws the diagram, a scale of 2 draws the diagram at the finer pixels, and a
# page that cannot be opened says so in a box.
# usage: fit.sh PROGRAM OUT_DIR
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
outDir=$2

# The window, its frame included, inside the screen.
onScreen() {
    [ "$winX" -ge 0 ] && [ "$winY" -ge 0 ] && [ $((winX + winW)) -le "$screenW" ] &&
        [ $((winY + winH)) -le "$screenH" ] ||
        fail "$1: window at $winX,$winY ${winW}x${winH} on a ${screenW}x${screenH} screen"
}

# The diagram's part of the window, as a checksum of its pixels.
diagramSum() {
    shot
    local rowBytes=$((winW * 3)) top=$((winH / 10)) rows=$((winH * 8 / 10))
    head -c $(((top + rows) * rowBytes)) "$work/shot.rgb" | tail -c $((rows * rowBytes)) | md5sum
}

# A load step (load 1 is selected at the start) redraws the diagram: its weight box reads 1.1.
changedFrom() { [ "$(diagramSum)" != "$1" ]; }
stepRedraws() {
    local before
    awaitSteady "$1: the picture kept changing before the step"
    before=$(diagramSum)
    keys Down
    waitFor "$1: the diagram did not change after a step" changedFrom "$before"
}

needTools
for screen in 1024x768 1366x768 1600x1200; do
    startX "$screen"
    startApp "$program"
    onScreen "$screen"
    if [ "$screen" = 1600x1200 ]; then
        [ "$winW" -eq 1243 ] && [ "$winH" -eq 931 ] || fail "$screen: window is ${winW}x${winH}"
    else
        [ "$winH" -le "$screenH" ] && [ "$winW" -lt 1243 ] || fail "$screen: not zoomed to fit"
    fi
    stepRedraws "$screen"
    savePng "$outDir/fit-$screen.png"
    stopAll
done

# At a scale of 2 the window stands at its full layout on a screen of 1300 x 1000 logical pixels,
# drawn at 2 device pixels to each: somewhere in the diagram a 2 x 2 block of device pixels is
# not one colour.
startX 2600x2000
startApp "$program" QT_SCALE_FACTOR=2
onScreen "scale 2"
fineBlocks() {
    shot
    fine=$(od -An -v -tu1 -w$((winW * 3)) "$work/shot.rgb" | awk -v w="$winW" -v h="$winH" '
    NR % 2 == 1 { split($0, above); next }
    NR > h * 0.2 && NR < h * 0.8 {
        for (x = int(w * 0.1); x + 1 < w * 0.7; x += 2) {
            i = x * 3 + 1
            a = above[i] "," above[i + 1] "," above[i + 2]
            if (a != above[i + 3] "," above[i + 4] "," above[i + 5] ||
                a != $(i) "," $(i + 1) "," $(i + 2) || a != $(i + 3) "," $(i + 4) "," $(i + 5)) n++
        }
    }
    END { print n + 0 }')
    [ "$fine" -gt 100 ]
}
within fineBlocks || fail "scale 2: the diagram is made of 2 x 2 blocks ($fine finer ones)"
savePng "$outDir/fit-scale2.png"
stopAll

# With no desktop opener and no browser anywhere on the path, the help button says so.
startX
mkdir -p "$work/nothing"
startApp "$program" PATH="$work/nothing" BROWSER=
click 1205 55
timeout "$patience" xdotool search --sync --onlyvisible --name '^Page not opened$' >/dev/null ||
    fail "no message box for the page that could not be opened"
echo "fit: all checks passed"
