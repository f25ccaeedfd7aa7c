#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, then starts Quenbry (run) or runs every test (test).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev qt6-qpa-plugins
          libgtest-dev libbenchmark-dev fonts-liberation xvfb xauth xdotool imagemagick
          desktop-file-utils shared-mime-info xdg-utils xclip
          appstream dpkg-dev file lintian poppler-utils clang-format)

install_missing() {
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# Every source in the repository's format (.clang-format), checked before anything is built so
# that a format fault fails in seconds.
check_format() {
    find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run -Werror
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

case "${1:-}" in
run)
    install_missing
    build release
    exec build/release/quenbry
    ;;
test)
    install_missing
    check_format
    build release
    ctest --preset release
    build fuzz
    mkdir -p build/fuzz/corpus-run
    build/fuzz/tools/fuzz_solve_line -max_total_time=60 -artifact_prefix=build/fuzz/ \
        build/fuzz/corpus-run tests/tools/corpus
    build asan
    ctest --preset asan
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
