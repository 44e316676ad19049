#!/usr/bin/env bash
# penscope on the desktop, installed as a user installs it: the desktop entry and the MIME
# package pass their validators, the MIME database names HP-GL files by their content, and
# the thumbnailer's command, run as a file manager runs it, makes thumbnails within their
# size and none for a plot that draws nothing.
# Usage: desktop_test.sh BUILD_DIR SOURCE_DIR
# Thumbnails are made of a dozen files of PENSCOPE_CORPUS (default: ../shared/corpus/files
# beside the checkout), or of the repository's own plots when there is none.
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
work=$(mktemp -d /tmp/penscope-desktop-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
share="$prefix/share"
for installed in bin/penscope share/applications/penscope.desktop share/mime/packages/penscope.xml \
  share/thumbnailers/penscope.thumbnailer share/icons/hicolor/scalable/apps/penscope.svg \
  share/icons/hicolor/scalable/mimetypes/application-vnd.hp-hpgl.svg; do
  [ -f "$prefix/$installed" ] || fail "cmake --install did not install $installed"
done

# 1. The validators accept the entry, the MIME package and the icon.
out=$(desktop-file-validate "$share/applications/penscope.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
for xml in "$share/mime/packages/penscope.xml" "$share/icons/hicolor/scalable/apps/penscope.svg"; do
  xmllint --noout "$xml" || fail "xmllint rejects $xml"
done

# 2. The MIME database: types by content for files without a known extension, by name for
#    the extensions. Only our prefix and the system's data are looked at.
out=$(XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" 2>&1) || fail "update-mime-database: $out"
[ -z "$out" ] || fail "update-mime-database warns: $out"
filetype() {
  env -u XDG_CURRENT_DESKTOP -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION \
    XDG_DATA_HOME="$work/no-home" XDG_DATA_DIRS="$share:/usr/share" xdg-mime query filetype "$1" 2>&1
}
hpgl=application/vnd.hp-hpgl
printf 'IN;SP1;PA100,100;PD900,900;\n' >"$work/drawing"
printf 'BP;IN;PS4;SP1;PD;\n' >"$work/hpgl2-job"
printf '@PJL JOB\r\n@PJL ENTER LANGUAGE=HPGL2\r\nIN;SP1;PD;\n' >"$work/pjl-job"
printf '\033%%-12345X@PJL\r\n@PJL ENTER LANGUAGE = HPGL2\r\nIN;SP1;PD;\n' >"$work/uel-job"
printf 'BP and other words\n' >"$work/words"
printf 'IN;SP1;PA100,100;\n' >"$work/named.plt"
cp "$work/drawing" "$work/drawing.hgl"
cp "$work/drawing" "$work/drawing.hpg"
while read -r file expected; do
  got=$(filetype "$work/$file")
  [ "$got" = "$expected" ] || fail "xdg-mime names $file $got, expected $expected"
done <<TABLE
drawing $hpgl
hpgl2-job $hpgl
pjl-job $hpgl
uel-job $hpgl
words text/plain
named.plt $hpgl
drawing.hgl $hpgl
drawing.hpg $hpgl
TABLE

# .hp also names C++ headers: a file manager (through GIO) tells the two apart by content.
printf '#include <vector>\nint f();\n' >"$work/header.hp"
cp "$work/drawing" "$work/drawing.hp"
for pair in "header.hp text/x-c++hdr" "drawing.hp $hpgl"; do
  read -r file expected <<<"$pair"
  got=$(XDG_DATA_HOME="$work/no-home" XDG_DATA_DIRS="$share:/usr/share" gio info -a standard::content-type \
    "$work/$file" 2>&1 | sed -n 's/.*standard::content-type: //p')
  [ "$got" = "$expected" ] || fail "gio names $file $got, expected $expected"
done

# 3. The thumbnailer's command with %s %i %o as a file manager substitutes them, penscope
#    found on the PATH.
exec_line=$(sed -n 's/^Exec=//p' "$share/thumbnailers/penscope.thumbnailer")
grep -qx 'MimeType=application/vnd.hp-hpgl;' "$share/thumbnailers/penscope.thumbnailer" ||
  fail "the thumbnailer is not for $hpgl"
thumbnail() {  # SIZE INPUT OUTPUT
  local args=() word
  read -r -a words <<<"$exec_line"
  for word in "${words[@]}"; do
    word=${word//%s/$1}
    word=${word//%i/$2}
    args+=("${word//%o/$3}")
  done
  PATH="$prefix/bin:$PATH" "${args[@]}"
}
# The width and height of a PNG, from its header.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print(*struct.unpack(">II", d[16:24]))' "$1"; }

corpus=${PENSCOPE_CORPUS:-$source/../shared/corpus/files}
mapfile -t plots < <(find "$corpus" -maxdepth 1 -type f 2>/dev/null | sort)
if [ ${#plots[@]} -eq 0 ]; then
  plots=("$source"/examples/*.hpgl "$source"/tests/fixtures/*.hpgl)
fi
step=$(((${#plots[@]} + 11) / 12))
made=0
for ((i = 0; i < ${#plots[@]}; i += step)); do
  plot=${plots[$i]}
  for size in 128 256; do
    out="$work/thumbs/$(basename "$plot")-$size.png"
    mkdir -p "$work/thumbs"
    thumbnail $size "$plot" "$out" >"$work/thumb.log" 2>&1
    status=$?
    if [ $status != 0 ] || [ ! -f "$out" ]; then
      fail "no $size thumbnail of $(basename "$plot") (status $status): $(cat "$work/thumb.log")"
      continue
    fi
    read -r w h <<<"$(png_size "$out")"
    { [ "$w" -le $size ] && [ "$h" -le $size ] && { [ "$w" = $size ] || [ "$h" = $size ]; }; } ||
      fail "the $size thumbnail of $(basename "$plot") is $w x $h"
    made=$((made + 1))
  done
done
[ $made -ge 16 ] || fail "only $made thumbnails made"

# 4. A plot that draws nothing: no thumbnail, a status that is not 0.
for empty in "" 'IN;SP1;PU100,100;PG;'; do
  printf '%s' "$empty" >"$work/empty.plt"
  thumbnail 128 "$work/empty.plt" "$work/empty.png" 2>/dev/null && fail "status 0 for an empty plot '$empty'"
  [ ! -e "$work/empty.png" ] || fail "a thumbnail of an empty plot '$empty'"
done

[ $failures = 0 ] && echo "all desktop checks passed"
[ $failures = 0 ]
