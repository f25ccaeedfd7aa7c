#!/usr/bin/env bash
# The real program on a private X server: a textbook problem typed in, its answer copied out and
# checked against quenbry-solve; a refused value; undo and redo; a paste; quenbry FILE.
# usage: entry.sh PROGRAM SOLVE OUT_DIR
set -euo pipefail
program=$1 solve=$2
source "$(dirname "$0")/lib.sh"
outDir=$3

needTools
command -v xclip >/dev/null || { echo "SKIP: missing xclip: install the Debian package xclip" >&2; exit "$skipStatus"; }

startLine="mode=loads base=20 lengths=10,10,10 loads=1,1"
problem="mode=loads base=16 lengths=6,8,6 loads=3,5"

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
# typeInto CONTROL TEXT: selects the box and types TEXT and Enter into it.
typeInto() {
    press "$1"
    park
    xdotool type --delay 40 "$2"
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

# The copied numbers against the batch tool's answer to the copied line: the panel's numbers are
# cut to three decimals, the forces rounded to three.
keys ctrl+shift+c
hasNumbers() { clip | grep -q '^T1'; }
waitFor "no numbers copied" hasNumbers
clip >"$work/numbers.tsv"
echo "$problem forces=on" | "$solve" >"$work/answer.json" || fail "quenbry-solve did not answer the copied line"
# The tool's numbers by name: vectors, the step solver's joints (the last of that name),
# tensions, H, V1, V2.
listOf() { grep -o "\"$1\":\[[^]]*\]\(,\[[^]]*\]\)*" "$work/answer.json" | tail -n 1 | cut -d: -f2 | tr -c '0-9.e+\n-' ' '; }
numberOf() { grep -o "\"$1\":[-0-9.e+]*" "$work/answer.json" | head -n 1 | cut -d: -f2; }
want=$( (listOf vectors; listOf joints; listOf tensions; numberOf H; numberOf V1; numberOf V2) | xargs)
got=$(awk -F'\t' '
    $1 == "segment" || $1 == "joint" { block = $1; next }
    block == "segment" && $1 ~ /^[0-9]+$/ { printf "%s %s ", $2, $3 }
    block == "joint" && $1 ~ /^[0-9]+$/ { printf "%s %s ", $2, $3 }
    $1 ~ /^T[0-9]$/ || $1 == "H" || $1 == "V1" || $1 == "V2" { printf "%s ", $2 }' "$work/numbers.tsv")
[ "$(echo "$want" | wc -w)" -eq 16 ] || fail "quenbry-solve gave $want"
paste <(echo "$want" | xargs -n1) <(echo "$got" | xargs -n1) | awk '
    { d = $1 - $2; if (d < 0) d = -d; if (NF != 2 || d > 0.001) { print "tool " $1 ", window " $2; bad = 1 } }
    END { exit bad }' || fail "the copied numbers differ from quenbry-solve's"
checks=$((checks + 1))

# A refused value: a length is never negative. The line of words shows its red frame over the
# diagram; the chain stays, and the next input takes the words away.
frameRed="200 30 30"
typeInto line1label -5
expect "the refusal is said" 500 82 "$frameRed"
shot
savePng "$outDir/entry-refused.png"
copied "after the refused value" "$problem"
keys shift
notSaid() { shot && [ "$(px 500 82)" != "$frameRed" ]; }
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
