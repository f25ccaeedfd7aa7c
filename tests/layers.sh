#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each folder includes its own headers and those of the layers below it alone, as its library
# target links those alone, and every include names its folder.
set -euo pipefail
cd "$1"
status=0
# check FOLDER ALLOWED...: every quoted include of FOLDER's sources starts with an allowed folder.
check() {
    local folder=$1
    shift
    local allowed
    allowed=$(IFS='|' && echo "$*")
    local found
    found=$(grep -Hn '^#include "' "$folder"/*.cpp "$folder"/*.h | grep -Ev "#include \"($allowed)/") ||
        true
    if [ -n "$found" ]; then
        echo "$folder may include only $*:"
        echo "$found"
        status=1
    fi
}
check model model
check components components model
check drawing drawing model
check window window drawing components model generated
check tools tools drawing model generated
exit $status
