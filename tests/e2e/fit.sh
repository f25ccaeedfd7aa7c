#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on screens of several sizes and scales: the whole window lies on the screen,
# with the forces view open too, a step still redraws the diagram, a scale of 2 draws the
# diagram at the finer pixels, and a page that cannot be opened says so in a box.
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

# The layout's client area without and with the forces view, beside the results panel or in its
# place where the screen is too small for legible text beside it, and the middle of the view's
# check box beside the panel, in layout pixels.
narrowW=1243 wideW=1686 overW=1470 layoutH=931
checkX=1277 checkY=902
# A client area of the shape of a layout w pixels wide.
shapedAs() { [ $((winW * layoutH)) -le $((($1 + 2) * winH)) ] && [ $((winW * layoutH)) -ge $((($1 - 2) * winH)) ]; }

# Pixels of the true shape's own green in the last screenshot.
greenPixels() {
    convert -size "${winW}x${winH}" -depth 8 "rgb:$work/shot.rgb" -fill black +opaque "rgb(0,160,0)" \
        -fill white -opaque "rgb(0,160,0)" -format "%[fx:round(mean*w*h)]" info:
}
trueShapeDrawn() { shot && [ "$(greenPixels)" -gt 100 ]; }
noTrueShape() { shot && [ "$(greenPixels)" -eq 0 ]; }
placedAt() { readGeometry && [ "$winX $winY $winW $winH" = "$1" ]; }
movedFrom() { ! placedAt "$1"; }

# forcesFit NAME: Ctrl+F opens the forces view and the window widens by it (or, already as wide
# as the screen, zooms down to keep the wider layout's shape, or takes the view in the results
# panel's place), all of it on the screen; a click
# where the layout puts the view's check box, zoomed as the window is, ticks it and the true
# shape appears on the diagram. Ctrl+F again gives back the window as it was, where it was.
forcesFit() {
    local name=$1 before x y layoutW
    readGeometry
    before="$winX $winY $winW $winH"
    keys ctrl+f
    waitFor "$name: the window did not change for the forces view" movedFrom "$before"
    awaitSteady "$name: the window kept changing after the forces view opened"
    readGeometry
    onScreen "$name with the forces view"
    if shapedAs "$wideW"; then
        layoutW=$wideW
    elif shapedAs "$overW"; then
        layoutW=$overW
    else
        fail "$name: the window with the forces view is ${winW}x${winH}, not the layout's shape"
    fi
    savePng "$outDir/fit-$name-forces.png"
    noTrueShape || fail "$name: the true shape is drawn before its box is ticked"
    x=$(((checkX - wideW + layoutW) * winW / layoutW)) y=$((checkY * winH / layoutH))
    click "$x" "$y"
    waitFor "$name: no true shape after a click on the check box at $x,$y" trueShapeDrawn
    click "$x" "$y"
    waitFor "$name: the true shape stays after the box is cleared" noTrueShape
    keys ctrl+f
    waitFor "$name: the window is not as it was once the forces view closed" placedAt "$before"
}

needTools
for screen in 1024x768 1366x768 1600x1200 1920x1080; do
    startX "$screen"
    startApp "$program"
    onScreen "$screen"
    if [ "$screenW" -ge "$narrowW" ] && [ "$screenH" -ge "$layoutH" ]; then
        [ "$winW" -eq "$narrowW" ] && [ "$winH" -eq "$layoutH" ] || fail "$screen: window is ${winW}x${winH}"
    else
        [ "$winH" -le "$screenH" ] && [ "$winW" -lt "$narrowW" ] || fail "$screen: not zoomed to fit"
    fi
    stepRedraws "$screen"
    savePng "$outDir/fit-$screen.png"
    forcesFit "$screen"
    stopAll
done

# A 4K screen at a scale of 2: the forces view fits at the full layout, drawn at 2 device pixels
# to each.
startX 3840x2160
startApp "$program" QT_SCALE_FACTOR=2
onScreen "4K"
forcesFit 4K
stopAll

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
