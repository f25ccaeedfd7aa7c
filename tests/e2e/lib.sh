# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end test and the soak: a private X server, the program on it, the pixels
# that the window's layout fixes, and the ending of every process started here.
# Coordinates given to these functions are client coordinates of the program's window.

# The diagram's top-left pixel in the window and the results panel's.
diagramX=8 diagramY=80
panelX=1040 panelY=80

pids=()
work=$(mktemp -d)
outDir=.

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/shot.png" ] && cp "$work/shot.png" "$outDir/failure.png" && echo "screen: $outDir/failure.png" >&2
    [ -s "$work/app.log" ] && { echo "program output:" >&2; tail -n 80 "$work/app.log" >&2; }
    exit 1
}

# Ends every process started here, newest first.
stopAll() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
    pids=()
}

cleanup() {
    stopAll
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Exit status that CTest counts as a skipped test.
skipStatus=77

# Seconds to wait for what a test expects before it fails: long, since the machine may be busy
# with other work, and spent only when something is wrong.
patience=30

# within COMMAND...: runs COMMAND until it succeeds (status 0) or $patience s have passed (1).
within() {
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# waitFor WHAT COMMAND...: runs COMMAND until it succeeds, or fails with WHAT after $patience s.
waitFor() {
    local what=$1
    shift
    within "$@" || fail "$what"
}

# Without the X server or the input and screenshot tools the test cannot run here: it is skipped,
# not failed.
needTools() {
    local t missing=()
    for t in Xvfb xdotool import convert od awk md5sum; do command -v "$t" >/dev/null || missing+=("$t"); done
    if [ ${#missing[@]} -ne 0 ]; then
        echo "SKIP: missing ${missing[*]}: install the Debian packages xvfb, xdotool and imagemagick" >&2
        exit "$skipStatus"
    fi
}

# A display of its own, numbered by the server (-displayfd), so parallel runs never collide;
# its screen is WIDTHxHEIGHT (1600x1200 unless given).
startX() {
    local fd screen=${1:-1600x1200}
    screenW=${screen%x*} screenH=${screen#*x}
    : >"$work/display"
    exec {fd}>"$work/display"
    Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    exec {fd}>&-
    within test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
}

# Starts the program with a browser that only records what it is asked to open: the desktop's
# opener (xdg-open, which Qt looks for first on a bare X server) and $BROWSER both lead to it.
# Further arguments are environment settings for the program (a PATH of its own, a scale); the
# array appArgs holds the program's own arguments.
appArgs=()
startApp() {
    local program=$1
    shift
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb PATH="$work/bin:$PATH" BROWSER="$work/bin/xdg-open" \
        "$@" "$program" ${appArgs[@]+"${appArgs[@]}"} >"$work/app.log" 2>&1 &
    app=$!
    pids+=("$app")
    wid=$(timeout "$patience" xdotool search --sync --onlyvisible --name '^Quenbry( |$)' | head -n 1) ||
        true
    [ -n "$wid" ] || fail "no window titled Quenbry appeared"
    waitFor "the window did not settle in the middle of the screen" settled
    takeFocus
}

# The window's place and size on the screen into winX, winY, winW, winH.
readGeometry() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    winX=$X winY=$Y winW=$WIDTH winH=$HEIGHT
}

# The window has taken its final place and size. It is shown first as if a window manager had
# framed it with a title bar, which sets it some pixels below the middle of the screen; once it
# has seen that nothing frames it here, it fits itself to the screen and stands in the middle
# (to a pixel or two of rounding).
settled() {
    readGeometry
    local dx=$((2 * winX + winW - screenW)) dy=$((2 * winY + winH - screenH))
    ((dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4))
}

# No window manager here: the program gets the keyboard by being given the input focus.
hasFocus() { [ "$(xdotool getwindowfocus)" = "$wid" ]; }
takeFocus() {
    timeout "$patience" xdotool windowfocus --sync "$wid" || true
    waitFor "the window did not take the input focus" hasFocus
}

# Unmaps the window and maps it again. The window system keeps no copy of it, so whatever shows
# afterwards the program has painted anew; the input focus, lost on the way, is given back.
uncover() {
    xdotool windowunmap --sync "$wid"
    xdotool windowmap --sync "$wid"
    takeFocus
}

alive() { kill -0 "$app" 2>/dev/null || fail "the program has ended"; }

# Screenshot of the window's area of the screen, as raw RGB bytes (3 per pixel, rows of winW).
shot() {
    import -window root -crop "${winW}x${winH}+${winX}+${winY}" -depth 8 "rgb:$work/shot.rgb" ||
        fail "no screenshot could be taken"
}

# The last screenshot as a PNG file: the picture that was checked.
savePng() { convert -size "${winW}x${winH}" -depth 8 "rgb:$work/shot.rgb" "$1"; }

# awaitSteady WHAT: screenshots until one is the same as the one before it, the picture having
# stopped changing, or fails with WHAT after $patience s.
sameAsLastShot() {
    local sum
    shot
    sum=$(md5sum <"$work/shot.rgb")
    [ "$sum" = "$lastShotSum" ] && return 0
    lastShotSum=$sum
    return 1
}
awaitSteady() {
    lastShotSum=
    waitFor "$1" sameAsLastShot
}

# "R G B" of a client pixel in the last screenshot.
px() { od -An -v -tu1 -j $((($2 * winW + $1) * 3)) -N3 "$work/shot.rgb" | xargs; }

# Dark pixels (every channel below 128) in the client rectangle x, y, w, h of the last screenshot.
ink() {
    local row
    for ((row = $2; row < $2 + $4; row++)); do
        od -An -v -tu1 -j $(((row * winW + $1) * 3)) -N $(($3 * 3)) "$work/shot.rgb"
    done | awk '{ for (i = 1; i <= NF; i++) { v[n++ % 3] = $i; if (n % 3 == 0 && v[0] < 128 && v[1] < 128 && v[2] < 128) dark++ } }
                END { print dark + 0 }'
}

# expect WHAT X Y "R G B" [X Y "R G B" ...]: screenshots until every pixel has its colour, or fail
# after $patience s. Redraws and the results panel's 330 ms delay make the screen lag the input.
# The last screenshot stays for further checks.
expect() {
    local what=$1 deadline=$((SECONDS + patience)) i bad
    shift
    while :; do
        alive
        shot
        bad=
        for ((i = 1; i <= $#; i += 3)); do
            local x=${!i} yi=$((i + 1)) ci=$((i + 2))
            local y=${!yi} want=${!ci} got
            got=$(px "$x" "$y")
            [ "$got" = "$want" ] || { bad="pixel ($x, $y) is ($got), expected ($want)"; break; }
        done
        [ -z "$bad" ] && { checks=$((checks + 1)); return 0; }
        if [ $SECONDS -ge $deadline ]; then
            savePng "$work/shot.png" 2>/dev/null || true
            fail "$what: $bad"
        fi
        sleep 0.1
    done
}
checks=0

# Diagram and panel pixels as client pixels.
dia() { echo $((diagramX + $1)) $((diagramY + $2)); }
pan() { echo $((panelX + $1)) $((panelY + $2)); }

# pointTo X Y: the pointer moved to a screen point, once it is there. A pointer already there is
# left alone: xdotool's --sync would wait some 15 s for a move that never comes.
pointTo() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell)"
    [ "$X $Y" = "$1 $2" ] || xdotool mousemove --sync "$1" "$2"
}
click() { # click X Y [BUTTON]: a real click at a client point
    pointTo $((winX + $1)) $((winY + $2))
    xdotool click "${3:-1}"
}
park() { pointTo $((winX + 600)) $((winY + 860)); }
keys() { xdotool key --delay 40 "$@"; }
wheel() { # wheel BUTTON COUNT: notches over the diagram; 4 turns away from the user (+120), 5 towards
    xdotool click --repeat "$2" --delay 40 "$1"
}

# Centres of the controls that the tests click, in client coordinates.
declare -A at=(
    [lineImage]="38 38" [barimage]="110 38" [countBtn1]="175 55" [countBtn2]="207 55"
    [baselabel]="340 53" [deltalabel]="412 53" [line1label]="508 53" [line2Label]="580 53"
    [line3label]="652 53" [line4label]="724 53" [load1label]="836 53" [load2label]="908 53"
    [load3label]="980 53" [scaleLabel]="264 53" [resetBtn]="1069 55" [forcesBtn]="1137 55"
    [helpBtn]="1205 55"
    [infocheck]="1048 24" [Image1]="1190 17"
)
press() { # press CONTROL [BUTTON]
    # shellcheck disable=SC2086
    click ${at[$1]} "${2:-1}"
}

# support2At X WHAT: support 2 drawn at diagram x = X (24 + basePx): a black 20-pixel block, a
# white disc in its middle. Checked below the scale numbers and clear of the chain's end, which
# ends in the disc's middle.
support2At() {
    local x=$1 w="255 255 255" b="0 0 0"
    expect "$2: second support at x=$x" $(dia $((x + 2)) 22) "$w" $(dia $((x - 9)) 30) "$b" \
        $(dia $((x + 9)) 30) "$b" $(dia $((x - 12)) 30) "$w" $(dia $((x + 12)) 30) "$w"
}

# dialogShown TITLE: the dialog of that title shows; its window into dialog.
dialogShown() { dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$dialog" ]; }
dialogGone() { ! dialogShown "$1"; }
# inDialog KEY TITLE: KEY opens the dialog TITLE, which takes the input focus.
inDialog() {
    keys "$1"
    waitFor "$1 opened no dialog \"$2\"" dialogShown "$2"
    timeout "$patience" xdotool windowfocus --sync "$dialog" || true
}

# The clipboard, through xclip; a test that needs it is skipped without it.
needClipboard() {
    command -v xclip >/dev/null ||
        { echo "SKIP: missing xclip: install the Debian package xclip" >&2; exit "$skipStatus"; }
}
# The start-up chain as Ctrl+C copies it.
startLine="mode=loads base=20 lengths=10,10,10 loads=1,1"
# clip [TARGET]: what the clipboard holds, as text or in the format TARGET.
clip() { timeout 5 xclip -selection clipboard -o ${1:+-t "$1"} 2>/dev/null; }
clipIs() { [ "$(clip)" = "$1" ]; }
# copied WHAT LINE: Ctrl+C puts LINE on the clipboard.
copied() {
    # A marker first, so that a chain already on the clipboard does not pass for a copy.
    printf '%s' "no copy yet" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
    pids+=($!)
    waitFor "xclip did not take the clipboard" clipIs "no copy yet"
    keys ctrl+c
    waitFor "$1: the copied chain is \"$(clip || true)\", not \"$2\"" clipIs "$2"
    checks=$((checks + 1))
}

# numbersAsSolved PROBLEM COUNT: the numbers Ctrl+Shift+C copies are the batch tool's answer to
# PROBLEM ($solve), COUNT of them: the step solver's vectors and joints (the exact joints where
# it does not run), the tensions, H, V1 and V2. The panel's numbers are cut to three decimals,
# the forces rounded to three.
numbersAsSolved() {
    keys ctrl+shift+c
    hasNumbers() { clip | grep -q '^T1'; }
    waitFor "no numbers copied" hasNumbers
    clip >"$work/numbers.tsv"
    echo "$1 forces=on" | "$solve" >"$work/answer.json" || fail "quenbry-solve did not answer the copied line"
    # The tool's numbers by name: vectors, the step solver's joints (the last of that name, or
    # the exact ones where the solver's are null), tensions, H, V1, V2.
    listOf() { grep -o "\"$1\":\[[^]]*\]\(,\[[^]]*\]\)*" "$work/answer.json" | tail -n 1 | cut -d: -f2 | tr -c '0-9.e+\n-' ' '; }
    numberOf() { grep -o "\"$1\":[-0-9.e+]*" "$work/answer.json" | head -n 1 | cut -d: -f2; }
    local want got vectors
    vectors=$(listOf vectors || true)
    want=$( (echo "$vectors"; listOf joints; listOf tensions; numberOf H; numberOf V1; numberOf V2) | xargs)
    got=$(awk -F'\t' -v vectors="${vectors:+1}" '
        $1 == "segment" || $1 == "joint" { block = $1; next }
        block == "segment" && vectors && $1 ~ /^[0-9]+$/ { printf "%s %s ", $2, $3 }
        block == "joint" && $1 ~ /^[0-9]+$/ { printf "%s %s ", $2, $3 }
        $1 ~ /^T[0-9]$/ || $1 == "H" || $1 == "V1" || $1 == "V2" { printf "%s ", $2 }' "$work/numbers.tsv")
    [ "$(echo "$want" | wc -w)" -eq "$2" ] || fail "quenbry-solve gave $want"
    paste <(echo "$want" | xargs -n1) <(echo "$got" | xargs -n1) | awk '
        { d = $1 - $2; if (d < 0) d = -d; if (NF != 2 || d > 0.001) { print "tool " $1 ", window " $2; bad = 1 } }
        END { exit bad }' || fail "the copied numbers differ from quenbry-solve's"
    checks=$((checks + 1))
}
