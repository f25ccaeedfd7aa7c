#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of a built tree: cpack makes it into a scratch folder; it holds the programs,
# the pages and the desktop's files, depends on the packages of every library its programs link
# and on the font and the opener they need, and its programs run from a scratch root it is
# unpacked into; its software centres' entry passes appstreamcli's pedantic checks and lintian
# finds no error in it. Nothing is installed on the real system.
# usage: package.sh CPACK CPACK_CONFIG SCRATCH VERSION APP_ID
set -uo pipefail
cpack=$1 config=$2 scratch=$3 version=$4 id=$5
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-deb >/dev/null ||
    { echo "SKIP: missing dpkg-deb: the package is made for Debian"; exit 77; }
command -v lintian >/dev/null || fail "lintian is missing: install the Debian package lintian"

rm -rf "$scratch" && mkdir -p "$scratch" || fail "cannot make $scratch"
"$cpack" -G DEB --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
# Without dpkg-shlibdeps cpack still makes the package, but without the Qt libraries in Depends.
! grep -q 'dpkg-shlibdeps is not found' "$scratch/cpack.log" ||
    fail "dpkg-shlibdeps is missing: install the Debian package dpkg-dev"
debs=("$scratch"/quenbry_"$version"_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single quenbry_${version}_*.deb in $scratch"
deb=${debs[0]}

# The files, where a desktop looks for them, owned by root; the programs executable by all.
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c cannot read $deb"
entry() { printf '%s\n' "$listing" | awk -v p="./usr/$1" '$6 == p'; }
for f in bin/quenbry bin/quenbry-solve; do
    [[ "$(entry "$f")" == -rwxr-xr-x\ root/root\ * ]] || fail "$f is not an executable of root's: $(entry "$f")"
done
for f in share/quenbry/math/staticshelp.html share/quenbry/math/index.html \
         "share/applications/$id.desktop" "share/icons/hicolor/scalable/apps/$id.svg" \
         "share/mime/packages/$id.xml" "share/metainfo/$id.metainfo.xml" \
         share/doc/quenbry/copyright share/doc/quenbry/changelog.gz \
         share/man/man1/quenbry.1.gz share/man/man1/quenbry-solve.1.gz; do
    [[ "$(entry "$f")" == -rw-r--r--\ root/root\ * ]] || fail "$f is missing or not a plain file of root's"
done
outside=$(printf '%s\n' "$listing" | awk '$6 !~ /^\.\/(usr\/.*)?$/ { print $6 }')
[ -z "$outside" ] || fail "files outside /usr: $outside"

# The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quenbry ] || fail "Package is \"$(field Package)\""
[ "$(field Version)" = "$version" ] || fail "Version is \"$(field Version)\", not $version"
[[ "$(field Section)" =~ ^(science|education)$ ]] || fail "Section is \"$(field Section)\""
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] || fail "no long Description"
depends=$(field Depends)
names=" $(printf '%s' "$depends" | sed -E 's/\([^)]*\)//g; s/[,|]/ /g' | tr -s ' ') "
for p in fonts-liberation xdg-utils; do
    [[ "$names" == *" $p "* ]] || fail "Depends lacks $p: $depends"
done

# Unpacked into a scratch root (dpkg-deb -x writes no record in the system's package database).
root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "cannot unpack $deb"

# Every library the unpacked programs link comes from a Debian package that Depends names, so
# apt installs it with the program; Qt 6 among them. The libraries those libraries link are
# their own packages' to bring.
libs=()
for program in quenbry quenbry-solve; do
    binary=$root/usr/bin/$program
    needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ -n "$needed" ] || fail "readelf finds no libraries that $program links"
    found=$(ldd "$binary") || fail "ldd cannot read $program"
    for soname in $needed; do
        lib=$(printf '%s\n' "$found" | awk -v s="$soname" '
            $1 == s && $2 == "=>" { print $3 }
            $1 ~ "^/" && $2 != "=>" { n = split($1, p, "/"); if (p[n] == s) print $1 }')
        [ -n "$lib" ] && [ "$lib" != "not" ] || fail "$program links $soname, which is not found"
        libs+=("$lib")
    done
done
# dpkg records a library under /lib or /usr/lib, whichever its package ships, and ldd may name
# it by the other path; one query for all of them, as each reads the whole package database.
candidates() { printf '%s\n' "$1" "$(realpath "$1")" "${1#/usr}" "/usr$1"; }
owners=$(for lib in "${libs[@]}"; do candidates "$lib"; done | sort -u | xargs dpkg -S 2>/dev/null)
qt=0
for lib in "${libs[@]}"; do
    owner=$(candidates "$lib" | while read -r path; do
                printf '%s\n' "$owners" | awk -v p="$path" '$2 == p { sub(/:$/, "", $1); print $1 }'
            done | head -n 1 | cut -d: -f1)
    [ -n "$owner" ] || fail "the programs link $lib, which no Debian package holds"
    [[ "$names" == *" $owner "* ]] || fail "the programs link $lib of $owner, which Depends lacks: $depends"
    [[ "$owner" == libqt6* ]] && qt=1
done
[ $qt -eq 1 ] || fail "the programs link no Qt 6 library"

# The unpacked programs answer; the system's Qt libraries are found as they would be installed.
out=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quenbry" --version 2>&1)
[ $? -eq 0 ] && [ "$out" = "quenbry $version" ] || fail "quenbry --version said \"$out\""
out=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/quenbry-solve" --help 2>&1)
[ $? -eq 0 ] && [[ "$out" == *"quenbry-solve"* && "$out" == *"lengths"* ]] ||
    fail "quenbry-solve --help said \"$out\""
out=$(echo 'base=16 lengths=6,8,6 loads=3,5' | QT_QPA_PLATFORM=offscreen "$root/usr/bin/quenbry-solve" --no-time 2>&1)
[ $? -eq 0 ] && [[ "$out" == *'"solved":true'* ]] || fail "quenbry-solve answered \"$out\""

# The software centres' entry names the menu entry the package installs, and passes the
# pedantic checks; their notes are shown.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
        >"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate --pedantic failed on the metainfo"; }
    appstreamcli validate-tree --no-net "$root" >>"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate-tree failed on the unpacked package"; }
    grep -E '^[EWIP]:' "$scratch/appstream.log" || true
else
    echo "note: appstreamcli is missing (Debian package appstream): the unpacked tree is not validated"
fi

# The release named everywhere is the package's: the newest entry of the changelog, of the
# software centres' releases and of the manual pages.
newest=$(zcat "$root/usr/share/doc/quenbry/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
    fail "dpkg-parsechangelog cannot read the changelog"
[ "$newest" = "$version" ] || fail "the changelog's newest entry is $newest, not $version"
newest=$(grep -o -m 1 '<release version="[^"]*"' "$root/usr/share/metainfo/$id.metainfo.xml")
[ "$newest" = "<release version=\"$version\"" ] ||
    fail "the metainfo's newest release is \"$newest\", not $version"
for page in quenbry quenbry-solve; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .* \"quenbry $version\"" ||
        fail "the manual page of $page is not that of quenbry $version"
done

# lintian's errors fail the package; its warnings and notes are shown.
lintian --no-cfg --fail-on error --display-info "$deb" </dev/null >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian finds errors in $(basename "$deb")"; }
grep -E '^[WIPX]:' "$scratch/lintian.log"

echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
