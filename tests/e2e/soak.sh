#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 20,000 random real events (keys, wheel notches, clicks on every control but the two links, typed
# values, undo, redo, copy and paste, shapes kept, the menu opened on the diagram and closed) from
# a fixed seed, and between their batches the problem editor driven by random keys and support 2
# dragged about; the program must stay up and answering, and its resident memory after the storm
# must be within RSS_SLACK_KB of what it was after the first thousand events. The editor closed
# by Escape, and a drag given up by Escape, leave the chain as it was; one kept by Enter or let
# go is one change, which Ctrl+Z takes back and Ctrl+Y brings again.
# usage: soak.sh PROGRAM OUT_DIR [RSS_SLACK_KB]   (0: memory not judged)
# QUENBRY_SOAK_SEED replays another storm.
set -euo pipefail
program=$1
source "$(dirname "$0")/lib.sh"
outDir=$2
rssSlackKb=${3:-5120}
seed=${QUENBRY_SOAK_SEED:-20240917}
total=20000 first=1000 batch=200

trap 'status=$?; [ $status -eq 0 ] || [ $status -eq "$skipStatus" ] || echo "soak seed: $seed (QUENBRY_SOAK_SEED=$seed replays it)" >&2; cleanup' EXIT

needTools
needClipboard
startX
startApp "$program"
startW=$winW startH=$winH

targets=(baselabel deltalabel line1label line2Label line3label line4label load1label load2label load3label
         scaleLabel barimage lineImage countBtn1 countBtn2 resetBtn infocheck)
upDown=(Up Down) leftRight=(Left Right)
otherKeys=(a 5 period Return Tab space Escape Home shift+Up ctrl+Down)
typedKeys=(0 1 2 3 4 5 6 7 8 9 period comma BackSpace Return Return Escape)
commandKeys=(ctrl+z ctrl+z ctrl+y ctrl+shift+z ctrl+c ctrl+v ctrl+k)
# Keys for the problem editor: values typed into cells and line edits, moves about it, segments
# added and joined, the statement and the mode switched by their letters. No space: on the OK
# button it would keep the edit.
editorKeys=(0 1 2 3 4 5 6 7 8 9 1 2 3 4 5 period comma minus BackSpace Tab Tab shift+Tab
            Up Down Left Right Up Down Insert Delete alt+a alt+r alt+g alt+p alt+l alt+b alt+e
            alt+h alt+t)

RANDOM=$seed
# One batch of random events as one xdotool command line.
batchArgs() {
    local n=$1 r xy
    args=()
    for ((; n > 0; n--)); do
        r=$((RANDOM % 100))
        if ((r < 35)); then
            args+=(key --delay 0 "${upDown[RANDOM % 2]}")
        elif ((r < 50)); then
            args+=(key --delay 0 "${leftRight[RANDOM % 2]}")
        elif ((r < 74)); then
            args+=(mousemove $((winX + 10 + RANDOM % (winW - 20))) $((winY + 10 + RANDOM % (winH - 20)))
                   click --delay 0 $((4 + RANDOM % 2)))
        elif ((r < 90)); then
            xy=(${at[${targets[RANDOM % ${#targets[@]}]}]})
            args+=(mousemove $((winX + xy[0] - 4 + RANDOM % 9)) $((winY + xy[1] - 4 + RANDOM % 9))
                   click --delay 0 $((1 + RANDOM % 3)))
        elif ((r < 96)); then
            args+=(key --delay 0 "${typedKeys[RANDOM % ${#typedKeys[@]}]}")
        elif ((r < 98)); then
            args+=(key --delay 0 "${commandKeys[RANDOM % ${#commandKeys[@]}]}")
        elif ((r < 99)); then
            # The menu opens over the diagram and Escape closes it: a command run from it at
            # random could open a dialog that waits for a file name.
            args+=(mousemove $((winX + diagramX + 50 + RANDOM % 900)) $((winY + diagramY + 50 + RANDOM % 700))
                   click --delay 0 3 key --delay 0 Escape)
        else
            args+=(key --delay 0 "${otherKeys[RANDOM % ${#otherKeys[@]}]}")
        fi
    done
}

# settle [SECONDS]: waits until the program has used no processor time for that long (half a
# second by default): it has caught up with every event sent. Each batch is let through before the
# next, since a program that falls far behind holds the backlog of input in memory, which is not
# the growth this test looks for.
settle() {
    local before after deadline=$((SECONDS + 120))
    after=$(awk '{ print $14 + $15 }' "/proc/$app/stat")
    while :; do
        alive
        before=$after
        sleep "${1:-0.5}"
        after=$(awk '{ print $14 + $15 }' "/proc/$app/stat")
        [ "$before" = "$after" ] && return 0
        [ $SECONDS -lt $deadline ] || fail "the program is still busy two minutes after the storm"
    done
}

rssKb() { awk '/^VmRSS:/ { print $2 }' "/proc/$app/status"; }

# The chain as Ctrl+C copies it, into line.
copyLine() {
    printf '%s' "no copy yet" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
    pids+=($!)
    waitFor "xclip did not take the clipboard" clipIs "no copy yet"
    keys ctrl+c
    copiedSome() { ! clipIs "no copy yet"; }
    waitFor "Ctrl+C copied nothing" copiedSome
    line=$(clip)
}

# endsAsBefore WHAT BEFORE: the chain is BEFORE again.
endsAsBefore() {
    copyLine
    [ "$line" = "$2" ] || fail "$1 left \"$line\", not the chain before, \"$2\""
}

# oneChange WHAT BEFORE: the chain is BEFORE, or another that Ctrl+Z takes back to BEFORE and
# Ctrl+Y brings again.
oneChange() {
    local after
    copyLine
    after=$line
    [ "$after" = "$2" ] && return 0
    keys ctrl+z
    copyLine
    [ "$line" = "$2" ] || fail "$1: Ctrl+Z gave \"$line\", not the chain before, \"$2\""
    keys ctrl+y
    copyLine
    [ "$line" = "$after" ] || fail "$1: Ctrl+Y gave \"$line\", not \"$after\""
}

# closeEditor: Escape until the problem editor is gone: the first may only give back a cell.
closeEditor() {
    local tries wait
    for tries in 1 2 3 4 5; do
        dialogShown "Edit chain" || break
        timeout 10 xdotool windowfocus --sync "$dialog" || true
        keys Escape
        for wait in {1..20}; do
            dialogShown "Edit chain" || break
            sleep 0.1
        done
    done
    dialogGone "Edit chain" || fail "Escape did not close the problem editor"
    takeFocus
}

# editorSession: Ctrl+E, 5 to 24 random keys in the problem editor, then Escape (the chain as it
# was) or Enter (the edit as one change; cells the model refuses keep the editor open, and
# Escape closes it). No Enter among the keys: one that ended the editor early would send the
# rest to the window, as changes of their own.
editorSession() {
    local before n byEnter=$((RANDOM % 2)) editArgs=() key
    takeFocus
    copyLine
    before=$line
    inDialog ctrl+e "Edit chain"
    for ((n = 5 + RANDOM % 20; n > 0; n--)); do
        key=${editorKeys[RANDOM % ${#editorKeys[@]}]}
        editArgs+=("$key")
    done
    xdotool key --delay 20 "${editArgs[@]}"
    alive
    if ((byEnter)); then
        dialogShown "Edit chain" && keys Return Return
        closeEditor
        oneChange "the problem editor" "$before"
    else
        closeEditor
        endsAsBefore "the problem editor closed by Escape" "$before"
    fi
}

# dragSession: three segments (support 2 at diagram 984, 24 on its full layout), then support 2
# pressed, moved about with a key now and then, which the drag must not take, and let go (one
# change) or given back by Escape.
dragSession() {
    local before n x y escaped=$((RANDOM % 3 == 0)) dragArgs=()
    readGeometry
    if [ "$winW" -ne "$startW" ]; then
        keys ctrl+f
        waitFor "the window did not give back the forces view's room" fullLayout
    fi
    press countBtn1
    park
    copyLine
    before=$line
    xy=($(dia 984 24))
    dragArgs=(mousemove --sync $((winX + xy[0])) $((winY + xy[1])) mousedown 1)
    for ((n = 1 + RANDOM % 6; n > 0; n--)); do
        x=$((diagramX + 500 + RANDOM % 500)) y=$((diagramY + RANDOM % 600))
        dragArgs+=(mousemove --sync $((winX + x)) $((winY + y)))
        ((RANDOM % 3 == 0)) && dragArgs+=(key "${upDown[RANDOM % 2]}")
    done
    ((escaped)) && dragArgs+=(key Escape)
    xdotool "${dragArgs[@]}" mouseup 1
    park
    alive
    if ((escaped)); then
        endsAsBefore "a drag given up by Escape" "$before"
    else
        oneChange "a drag of support 2" "$before"
    fi
}

# The window at its full layout: the forces view closed.
fullLayout() { settled && [ "$winW" -eq "$startW" ] && [ "$winH" -eq "$startH" ]; }
notFullLayout() { readGeometry && ! { [ "$winW" -eq "$startW" ] && [ "$winH" -eq "$startH" ]; }; }

# What the program makes once and keeps is made before memory is first measured: the forces
# view and the window zoomed to make room for it, which the storm opens only now and then, and
# the diagram's picture that the clipboard holds once the chain is copied.
keys ctrl+f
waitFor "the forces view did not open" notFullLayout
settle
keys ctrl+f
waitFor "the window did not give back the forces view's room" fullLayout
copyLine

sent=0 editorSessions=0 dragSessions=0
start=$SECONDS
while ((sent < total)); do
    batchArgs $batch
    xdotool "${args[@]}"
    settle 0.15
    # A click on the menu's Edit chain may have opened the problem editor.
    dialogShown "Edit chain" && closeEditor
    case $(((sent / batch) % 4)) in
        0) editorSession && editorSessions=$((editorSessions + 1)) ;;
        2) dragSession && dragSessions=$((dragSessions + 1)) ;;
    esac
    sent=$((sent + batch))
    if ((sent == first)); then
        settle
        rssFirst=$(rssKb)
    fi
    alive
done
settle
rssLast=$(rssKb)
echo "soak: $total events, $editorSessions editor and $dragSessions drag sessions in $((SECONDS - start)) s; VmRSS ${rssFirst} kB after $first, ${rssLast} kB after $total"

# Still answering: the window is there and a base step still moves the second support. Step 0.1
# (eight steps down on the step box), three segments (base 20, support at diagram x = 984), one
# step down (19.9, x = 979).
[ "$(xdotool search --onlyvisible --name '^Quenbry$' | head -n 1)" = "$wid" ] || fail "the window is gone"
timeout 10 xdotool windowfocus --sync "$wid" || fail "the window cannot take the input focus"
# The storm may have left the forces view open (a click can land on the command in an open menu),
# the window wider and zoomed to fit the screen; closed, the window is its full layout again,
# back in the middle.
readGeometry
if [ "$winW" -ne "$startW" ]; then
    keys ctrl+f
    waitFor "the window did not give back the forces view's room" fullLayout
fi
press deltalabel
keys Down Down Down Down Down Down Down Down
press countBtn1
press baselabel
park
white="255 255 255" black="0 0 0"
expect "second support after reset" $(dia 986 22) "$white" $(dia 975 30) "$black" $(dia 993 30) "$black"
keys Down
expect "second support after a base step" $(dia 981 22) "$white" $(dia 970 30) "$black" $(dia 996 30) "$white"

if ((rssSlackKb > 0)) && ((rssLast - rssFirst > rssSlackKb)); then
    fail "resident memory grew by $((rssLast - rssFirst)) kB during the storm (limit $rssSlackKb kB)"
fi
echo "soak: 1 passed, 0 failed"
