#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a private X server, driven by real key presses, wheel notches and clicks,
# checked at pixels fixed by the window's layout and the diagram's mapping (model point (x, y) at
# diagram pixel (24 + 48 x / scale, 24 + 48 y / scale)).
# usage: e2e.sh PROGRAM SITE_DIR OUT_DIR
# OUT_DIR receives screenshot.png (the start), process-info.png and, on failure, failure.png.
set -euo pipefail
program=$1 siteDir=$2
source "$(dirname "$0")/lib.sh"
outDir=$3

white="255 255 255" black="0 0 0" silver="192 192 192" blue="0 0 255" red="255 0 0"
frameGrey="160 160 160" highlight="255 255 192"

needTools
startX
startApp "$program"
[ "$winW" -eq 1243 ] && [ "$winH" -eq 931 ] || fail "window is ${winW}x${winH}, not its full layout"
park

# The start picture: three weightless lines of 10 on a base of 20, loads 1 and 1, scale 1.
# Joint 1 is at model (5, 5 sqrt 3), pixel (264, 440); joint 2 at (744, 440). Each weight box
# spans 24 pixels either side of its joint, from 48 to 96 pixels below it.
expect "sunken frames of the diagram and the panel" 5 77 "$black" 1019 923 "$frameGrey" \
    1037 77 "$black" 1235 923 "$frameGrey"
expect "lines/loads icon framed blue, bars icon silver" 5 5 "$blue" 70 70 "$blue" 77 5 "$silver" 142 70 "$silver"
windowColour=$(px 300 72)
expect "load-1 box selected" 811 44 "$highlight" 315 44 "$windowColour"
expect "first support" $(dia 22 22) "$white" $(dia 15 15) "$black" $(dia 32 32) "$black"
support2At 984 "start"
expect "weight boxes under joints 1 and 2" $(dia 245 493) "$silver" $(dia 284 531) "$silver" \
    $(dia 725 493) "$silver" $(dia 764 531) "$silver"
expect "thin lines, no bars" $(dia 148 230) "$white"
expect "results panel without notice" $(pan 6 25) "$white" $(pan 178 25) "$white"
[ "$(ink $((panelX + 10)) $((panelY + 0)) 80 20)" -gt 20 ] || fail "no vector[1] heading on the panel"
awaitSteady "the start picture kept changing"
savePng "$outDir/screenshot.png"

# A base step moves the second support: 20 - 0.1 = 19.9 is 955 pixels at scale 1, a wheel notch
# away from the user takes 19.8 (950 pixels); two notches towards the user and the base is 20.
press baselabel
park
expect "base box selected" 315 44 "$highlight" 811 44 "$windowColour"
keys Down
support2At 979 "base 19.9 by the down arrow"
wheel 4 1
support2At 974 "base 19.8 by a wheel notch"
wheel 5 2
support2At 984 "base 20 by two wheel notches"
# Above 20 the scale doubles: 20.1 / 2 * 48 = 482.4, so the support jumps to x = 506.
keys Up
support2At 506 "base 20.1 at scale 2"
keys Down
support2At 984 "base 20 at scale 1"

# A mode switch moves the blue frame and draws bars (15 pixels wide, white discs at the joints).
press barimage
park
expect "bars icon framed blue" 77 5 "$blue" 142 70 "$blue" 5 5 "$silver" 70 70 "$silver"
expect "bars drawn" $(dia 148 230) "$black" $(dia 264 440) "$white" $(dia 245 493) "$white"
press lineImage
park
expect "lines/loads icon framed blue again" 5 5 "$blue" 77 5 "$silver"
expect "lines and weight boxes again" $(dia 148 230) "$white" $(dia 245 493) "$silver"

# The count buttons: four lines of 8 hang with joint 1 at model (3.44, 7.22), pixel (189, 371).
press countBtn2
park
expect "four segments" $(dia 170 424) "$silver" $(dia 245 493) "$white"
press countBtn1
park
expect "three segments" $(dia 170 424) "$white" $(dia 245 493) "$silver"

# The step box: three steps up make the step 1; then base 19 (912 pixels) and reset.
press deltalabel
park
keys Up Up Up
press baselabel
park
keys Down
support2At 936 "base 19 with step 1"
press resetBtn
park
support2At 984 "reset"

# A chain that fails: lengths 2, 2, 16 on a base of 15 (720 pixels). Up shortens a length, down
# lengthens it; the wheel turned away shortens too.
press line3label
park
keys Down Down Down Down Down Down
press line1label
park
keys Up Up Up Up Up Up Up Up
press baselabel
park
keys Down Down Down Down Down
support2At 744 "base 15"
press line2Label
park
wheel 4 8
expect "limits exceeded: red frame of the notice" $(pan 6 25) "$red" $(pan 178 25) "$red" $(pan 90 6) "$red" \
    $(pan 90 43) "$red"
shot
[ "$(ink $((panelX + 5)) $((panelY + 50)) 175 60)" -eq 0 ] || fail "process info shown while the box is unticked"

# Ticking the box solves nothing; the next solve logs. Once the tick shows, the window is
# uncovered, and the panel it paints anew from the chain as it stands still has no process info.
# A load step there and back ends on the same chain, whose one line is "time-out": ink in the
# first line, nothing in the second.
ticked() { shot && [ "$(ink 1040 16 16 17)" -gt 10 ]; }
press infocheck
park
waitFor "the process-info box shows no tick" ticked
uncover
expect "the panel painted anew" $(pan 6 25) "$red" $(pan 178 25) "$red" $(pan 90 6) "$red" \
    $(pan 90 43) "$red"
[ "$(ink $((panelX + 5)) $((panelY + 50)) 175 60)" -eq 0 ] || fail "process info shown before a new solve"
press load1label
park
keys Down Up
infoLine() { shot && [ "$(ink $((panelX + 5)) $((panelY + 50)) 100 20)" -gt 20 ]; }
waitFor "no process-info line after the solve" infoLine
expect "limits exceeded still" $(pan 6 25) "$red"
[ "$(ink $((panelX + 100)) $((panelY + 50)) 80 20)" -eq 0 ] || fail "first process-info line longer than \"time-out\""
[ "$(ink $((panelX + 5)) $((panelY + 72)) 175 40)" -eq 0 ] || fail "more than one process-info line"
checks=$((checks + 1))
savePng "$outDir/process-info.png"

# Help and the logo open the bundled pages.
asked() { [ "$(cat "$work/opened" 2>/dev/null | wc -l)" -ge "$1" ]; }
opened() { waitFor "the browser was not asked to open page $1" asked "$1"; } # opened N pages
press helpBtn
opened 1
press Image1
park
opened 2
opened=$(cat "$work/opened")
expected="file://$siteDir/math/staticshelp.html
file://$siteDir/math/index.html"
[ "$opened" = "$expected" ] || fail "opened \"$opened\", expected \"$expected\""
for page in staticshelp.html index.html; do
    [ -s "$siteDir/math/$page" ] || fail "$siteDir/math/$page is missing"
done
checks=$((checks + 1))

# The forces view: its button opens it beside the results panel, the window widening by it;
# Ctrl+F closes it, which gives back the window as it was, and opens it again.
forcesAre() { # forcesAre shown|hidden
    readGeometry
    if [ "$1" = shown ]; then
        [ "$winW" -gt 1243 ] && [ $((winX + winW)) -le "$screenW" ]
    else
        [ "$winW" -eq 1243 ] && [ "$winH" -eq 931 ] && settled
    fi
}
awaitForces() { # awaitForces shown|hidden
    waitFor "the forces view is not $1" forcesAre "$1"
    checks=$((checks + 1))
}
awaitForces hidden
press forcesBtn
awaitForces shown
keys ctrl+f
awaitForces hidden
keys ctrl+f
awaitForces shown

alive
echo "e2e: $checks passed, 0 failed"
