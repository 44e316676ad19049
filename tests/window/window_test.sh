#!/usr/bin/env bash
# Real windows on a virtual X display: what the window shows, how keys end pauses and step
# through pages, the exit status after Escape, and the messages when there is no display
# or no SDL2.
# Usage: window_test.sh PENSCOPE_BINARY
set -uo pipefail
penscope=$(realpath "$1")
# The desktop's own libraries (D-Bus, X) keep a few allocations until exit; leaks of
# penscope's own code are the other tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work=$(mktemp -d /tmp/penscope-window-XXXXXX)
failures=0
run=
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  [ -n "$run" ] && kill "$run" 2>/dev/null
}

# A display of our own: Xvfb picks a free number and tells it through the descriptor. It must
# not reset when the last client leaves: a window opened during a reset finds no display.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb ${run:-} 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 10 number <&"$fd" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$number"

# Waits until a penscope window's title holds TEXT; prints the window id.
window_titled() {
  local text=$1 id
  for _ in $(seq 100); do
    for id in $(xdotool search --name 'penscope' 2>/dev/null); do
      if xdotool getwindowname "$id" 2>/dev/null | grep -qF -- "$text"; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}
press() {  # keys go to the window under the pointer
  xdotool mousemove --window "$1" 10 10 && xdotool key "$2"
}

cat >"$work/two-pages.hpgl" <<'PLOT'
IN;SP1;PU0,0;PD10300,7650;PG;SP2;PU0,7650;PD10300,0;
PLOT
cat >"$work/square.hpgl" <<'PLOT'
IN;SP3;PU2000,2000;PD8000,2000,8000,6000,2000,6000,2000,2000;SP5;PU0,0;PD10300,7650;
PLOT

# 1. At the end the window shows the PNG's pixels, each twice as large (640 x 480 fits
#    twice on 1280 x 1024), in the mode's colours.
"$penscope" --window --output="$work/square.png" "$work/square.hpgl" &
run=$!
if id=$(window_titled "(1 of 1)"); then
  sleep 0.3
  import -window "$id" "$work/shown.png"
  convert "$work/square.png" -filter point -resize 200% "$work/expected.png"
  different=$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1)
  [ "$different" = 0 ] || fail "the window differs from the PNG in $different pixels"
  press "$id" Escape
else
  fail "no window for square.hpgl"
fi
wait $run || fail "square.hpgl ended with status $?"

# 2. A key ends PG's six-second pause early; 3. Page Up shows the previous page.
start=$(date +%s)
"$penscope" --window "$work/two-pages.hpgl" &
run=$!
if id=$(window_titled "page 1"); then
  sleep 0.3
  press "$id" space
  if window_titled "(2 of 2)" >/dev/null; then
    [ $(($(date +%s) - start)) -lt 5 ] || fail "space did not end the pause early"
    press "$id" Prior
    window_titled "(1 of 2)" >/dev/null || fail "Page Up did not show page 1"
    press "$id" Next
    window_titled "(2 of 2)" >/dev/null || fail "Page Down did not show page 2"
  else
    fail "two-pages.hpgl never reached its second page"
  fi
  press "$id" Escape
else
  fail "no window for two-pages.hpgl"
fi
wait $run || fail "two-pages.hpgl ended with status $?"
[ ! -e two-pages.png ] && [ ! -e two-pages-1.png ] || fail "a PNG was written without --output"

# 4. A plot that ends with PG ends on its last drawn page, not on the blank one after it.
printf 'IN;SP1;PU0,0;PD10300,7650;PG;SP2;PU0,7650;PD10300,0;PG;\n' >"$work/closing-pg.hpgl"
"$penscope" --window --no-pause "$work/closing-pg.hpgl" &
run=$!
if id=$(window_titled "(2 of 2)"); then
  press "$id" Escape
else
  fail "closing-pg.hpgl did not end on its second page"
  kill $run
fi
wait $run

# 5. Escape ends the program with the run's status: 1 for a plot file that is missing.
"$penscope" --window "$work/missing.hpgl" "$work/square.hpgl" >/dev/null 2>&1 &
run=$!
if id=$(window_titled "(1 of 1)"); then
  press "$id" q
else
  fail "no window after a missing plot"
fi
wait $run
status=$?
[ $status = 1 ] || fail "status $status after a missing plot, expected 1"

# 6. No display: a message and status 2, nothing written.
message=$(cd "$work" && DISPLAY= WAYLAND_DISPLAY= "$penscope" --window square.hpgl 2>&1)
status=$?
[ $status = 2 ] || fail "status $status without a display, expected 2"
grep -q 'no display' <<<"$message" || fail "no message without a display: $message"
[ ! -e "$work/square-1.png" ] && [ "$(ls "$work"/square*.png | wc -l)" = 1 ] || fail "a PNG was written without a display"

# 7. SDL2 that cannot be loaded (a file by its name that is no library): a message and
#    status 2, nothing written.
mkdir "$work/broken-libraries" && : >"$work/broken-libraries/libSDL2-2.0.so.0"
message=$(cd "$work" && LD_LIBRARY_PATH="$work/broken-libraries" "$penscope" --window square.hpgl 2>&1)
status=$?
[ $status = 2 ] || fail "status $status without SDL2, expected 2"
grep -q 'cannot load SDL2 (.*libSDL2-2.0.so.0' <<<"$message" || fail "no message without SDL2: $message"
[ ! -e "$work/square-1.png" ] && [ "$(ls "$work"/square*.png | wc -l)" = 1 ] || fail "a PNG was written without SDL2"

# 8. --pages: only the pages asked for are shown and kept, and the pages passed over do not
#    pause (each PG would wait six seconds).
printf 'IN;SP1;PU0,0;PD10300,7650;PG;SP2;PU0,7650;PD10300,0;PG;SP3;PU0,3000;PD10300,3000;\n' >"$work/three.hpgl"
start=$(date +%s)
"$penscope" --window --pages=3 "$work/three.hpgl" &
run=$!
if id=$(window_titled "(1 of 1)"); then
  [ $(($(date +%s) - start)) -lt 5 ] || fail "pages left out by --pages paused"
  xdotool getwindowname "$id" | grep -qF "three.hpgl, page 3" || fail "--pages=3 shows $(xdotool getwindowname "$id")"
  press "$id" Escape
else
  fail "--pages=3 did not end on one kept page"
  kill $run
fi
wait $run

# The box of the pixels of one colour in a picture: "WIDTH HEIGHT LEFT TOP".
ink_box() {
  convert "$1" -fill black +opaque "$2" -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+'
}
# The share of lit pixels in a row or column of a picture (GEOMETRY as -crop takes it).
lit_share() {
  convert "$1" -crop "$2" +repage -threshold 50% -format '%[fx:mean]' info:
}
near() {  # near A B TOLERANCE
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'
}
shot() {  # shot ID FILE: the window's picture once its title holds TEXT
  sleep 0.3
  import -window "$1" "$2"
}

# 9. Zoom and pan, redrawn from the plot: a circle in the middle of the paper (pen 1,
#    white) and a small cross off the middle (pen 2, yellow).
cat >"$work/zoom.hpgl" <<'PLOT'
IN;SP1;PA5150,3825;CI1500;SP2;PU2400,2200;PD2600,2200;PU2500,2100;PD2500,2300;PU;
PLOT
"$penscope" --window --no-pause "$work/zoom.hpgl" &
run=$!
if id=$(window_titled "(1 of 1)"); then
  shot "$id" "$work/whole.png"
  read -r w h x y < <(ink_box "$work/whole.png" '#FFFFFF')
  # 9a. + doubles the circle about the window's middle, its line one pixel wide (the whole
  #     page shows the 640 x 480 screen's pixels doubled, two wide).
  press "$id" plus
  if window_titled "×2" >/dev/null; then
    shot "$id" "$work/plus.png"
    read -r w2 h2 x2 y2 < <(ink_box "$work/plus.png" '#FFFFFF')
    near "$w2" $((2 * w)) 4 || fail "+ made the circle $w2 pixels wide from $w"
    eval "$(xdotool getwindowgeometry --shell "$id")"
    expected=$((2 * (x + w / 2) - WIDTH / 2))  # twice as far from the window's middle
    near $((x2 + w2 / 2)) "$expected" 2 || fail "+ put the circle's middle at $((x2 + w2 / 2)), not $expected"
    near "$h2" "$w2" 2 || fail "the zoomed circle is $w2 x $h2 pixels"
    middle=$((y2 + h2 / 2))
    line=$(convert "$work/plus.png" -crop "8x1+$((x2 - 1))+$middle" +repage -threshold 50% -format '%[fx:round(mean*8)]' info:)
    [ "$line" -le 2 ] || fail "the zoomed circle's line is $line pixels wide"
    # 9b. - and 0 return to the whole page as it was.
    press "$id" 0
    sleep 0.3
    shot "$id" "$work/again.png"
    different=$(compare -metric AE "$work/whole.png" "$work/again.png" null: 2>&1)
    [ "$different" = 0 ] || fail "0 did not show the whole page again ($different pixels differ)"
  else
    fail "+ did not zoom: $(xdotool getwindowname "$id")"
  fi
  # 9c. The wheel keeps the point under the pointer: the cross's middle.
  read -r cw ch cx cy < <(ink_box "$work/whole.png" '#FFFF55')
  px=$((cx + cw / 2)) py=$((cy + ch / 2))
  xdotool mousemove --window "$id" "$px" "$py" click 4 click 4 click 4
  if window_titled "×2.8" >/dev/null; then
    shot "$id" "$work/wheel.png"
    read -r cw2 ch2 cx2 cy2 < <(ink_box "$work/wheel.png" '#FFFF55')
    # Where the cross's middle lies within the doubled pixels is known to a pixel, 2.8 zoomed.
    near $((cx2 + cw2 / 2)) "$px" 4 && near $((cy2 + ch2 / 2)) "$py" 4 ||
      fail "the wheel moved the cross from ($px, $py) to ($((cx2 + cw2 / 2)), $((cy2 + ch2 / 2)))"
    near "$cw2" $((cw * 28 / 10)) 6 || fail "three notches made the cross $cw2 pixels wide from $cw"
    # 9d. A drag pans by the drag.
    xdotool mousemove --window "$id" 600 500 mousedown 1 mousemove --window "$id" 550 530 \
      mousemove --window "$id" 500 550 mouseup 1
    sleep 0.8
    shot "$id" "$work/dragged.png"
    read -r cw3 ch3 cx3 cy3 < <(ink_box "$work/dragged.png" '#FFFF55')
    near "$cx3" $((cx2 - 100)) 2 && near "$cy3" $((cy2 + 50)) 2 ||
      fail "a drag of (-100, 50) moved the cross from ($cx2, $cy2) to ($cx3, $cy3)"
  else
    fail "the wheel did not zoom: $(xdotool getwindowname "$id")"
  fi
  press "$id" Escape
else
  fail "no window for zoom.hpgl"
fi
wait $run || fail "zoom.hpgl ended with status $?"

# 10. A picture larger than the desktop: the window fits the desktop (1280 x 1024) and
#     every side of a one-pixel frame round P1-P2 still shows, shrunk.
printf 'IN;SP1;PA250,279;PD10250,279,10250,7479,250,7479,250,279;\n' >"$work/frame.hpgl"
"$penscope" --window --no-pause --size=1600x1200 "$work/frame.hpgl" &
run=$!
if id=$(window_titled "(1 of 1)"); then
  eval "$(xdotool getwindowgeometry --shell "$id")"
  [ "$WIDTH" -le 1280 ] && [ "$HEIGHT" -le 1024 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
    [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
    fail "a 1600 x 1200 picture opened a ${WIDTH} x ${HEIGHT} window at ($X, $Y) on 1280 x 1024"
  shot "$id" "$work/frame.png"
  read -r w h x y < <(ink_box "$work/frame.png" '#FFFFFF')
  for side in "${w}x1+$x+$y" "${w}x1+$x+$((y + h - 1))" "1x${h}+$x+$y" "1x${h}+$((x + w - 1))+$y"; do
    share=$(lit_share "$work/frame.png" "$side")
    near "$share" 1 0.02 || fail "the frame's side $side is lit at $share"
  done
  press "$id" Escape
else
  fail "no window for frame.hpgl"
fi
wait $run

[ $failures = 0 ] && echo "all window cases passed"
exit $((failures > 0))
