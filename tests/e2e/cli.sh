#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's command line: --version and --help answer without a display, and a start
# without a display ends with one plain line and status 1 instead of an abort.
# usage: cli.sh PROGRAM VERSION
set -uo pipefail
program=$1 version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version 2>&1)
[ $? -eq 0 ] && [ "$out" = "quenbry $version" ] || fail "--version said \"$out\""
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help 2>&1)
[ $? -eq 0 ] && [[ "$out" == "Usage: quenbry [options]"* ]] || fail "--help said \"$out\""

err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
status=$?
[ $status -eq 1 ] || fail "without a display the status is $status, not 1"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "without a display it said: $err"
[[ "$err" == *"no display"*"quenbry-solve"* ]] || fail "without a display it said: $err"

err=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:99999 "$program" 2>&1 >/dev/null)
status=$?
[ $status -eq 1 ] && [[ "$err" == *"no display"* ]] || fail "with an unreachable display: $status, $err"
echo "cli: all checks passed"
