#!/usr/bin/env bash
# --term in a real terminal: panes of a tmux server the script starts itself. What the
# symbols show (cell by cell against the page's PNG, lines as line symbols, filled areas as
# full cells, colours as the terminal's 16), pauses ended by a key, the terminal's modes
# given back (also after Ctrl-C), the forced sixel and kitty sequences, standard output
# that is not a terminal, and libchafa that cannot be loaded.
# Usage: terminal_test.sh PENSCOPE_BINARY
set -uo pipefail
penscope=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work=$(mktemp -d /tmp/penscope-term-XXXXXX)
panes=0
socket=
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
trap 'for s in "$work"/tmux-*; do tmux -S "$s" kill-server 2>/dev/null; done; rm -rf "$work"' EXIT
cd "$work" || exit 1

# Runs COMMAND in a fresh 100 x 40 pane (bash, Ctrl-C reaching only the command), on a
# server of its own.
pane() {
  [ -n "$socket" ] && tmux -S "$socket" kill-server 2>/dev/null
  panes=$((panes + 1))
  socket="$work/tmux-$panes"
  tmux -S "$socket" -f /dev/null new-session -d -x 100 -y 40 -s t \
    "cd '$work' && bash -c 'trap : INT; $1; sleep 60'"
}
capture() { tmux -S "$socket" capture-pane -t t -p -e -S -200; }
# Waits until the pane shows TEXT.
showing() {
  for _ in $(seq 100); do
    capture | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# A white line, a yellow line and a light red filled rectangle, far apart.
printf 'IN;SP1;PU1000,2000;PD9000,2000;SP2;PU2000,3000;PD2000,7000;SP4;PU5000,4000;RA8000,6000;' >shapes.hpgl
printf 'IN;SP1;PU0,0;PD10300,7650;PG;SP2;PU0,7650;PD10300,0;' >two-pages.hpgl

# 1. Symbols, the mode found in tmux: the picture against the page's own PNG.
pane "'$penscope' --term --no-pause --output=ref.png shapes.hpgl; echo status=\$?"
if showing "status="; then
  capture >shapes.txt
  convert ref.png -depth 8 rgb:ref.rgb
  python3 "$here/check_symbols.py" shapes.txt ref.rgb 640 480 100 40 || fail "the symbols do not show the page"
  grep -q "status=0" shapes.txt || fail "shapes.hpgl did not end with status 0"
else
  fail "no picture of shapes.hpgl"
fi

# ... and for light screens: white cells, dark pens.
pane "'$penscope' --term --light --no-pause --output=light.png shapes.hpgl; echo status=\$?"
if showing "status="; then
  capture >light.txt
  convert light.png -depth 8 rgb:light.rgb
  python3 "$here/check_symbols.py" light.txt light.rgb 640 480 100 40 light || fail "the symbols do not show the light page"
else
  fail "no light picture of shapes.hpgl"
fi

# 2. A key ends PG's pause early; the terminal's modes come back as they were, and the
#    keys pressed stay out of the shell's input.
pane "stty -g >before; '$penscope' --term two-pages.hpgl; echo status=\$?; stty -g >after"
start=$(date +%s)
if showing "two-pages.hpgl, page 1"; then
  sleep 0.3
  tmux -S "$socket" send-keys -t t Space
  if showing "two-pages.hpgl, page 2"; then
    [ $(($(date +%s) - start)) -lt 5 ] || fail "a key did not end the pause early"
  else
    fail "two-pages.hpgl never showed its second page"
  fi
  showing "status=0" || fail "two-pages.hpgl did not end with status 0"
  sleep 0.2
  cmp -s before after || fail "the terminal's modes changed: $(cat before) / $(cat after)"
else
  fail "the first page was not shown during its pause"
fi
[ ! -e two-pages.png ] && [ ! -e two-pages-1.png ] || fail "a PNG was written without --output"

# 3. Ctrl-C during a pause ends penscope with the terminal's modes given back.
pane "stty -g >before; '$penscope' --term two-pages.hpgl; echo status=\$?; stty -g >after"
if showing "two-pages.hpgl, page 1"; then
  sleep 0.3
  tmux -S "$socket" send-keys -t t C-c
  if showing "status="; then
    capture | grep -q "status=130" || fail "Ctrl-C: $(capture | grep -o 'status=[0-9]*')"
    sleep 0.2
    cmp -s before after || fail "Ctrl-C left the terminal's modes changed"
  else
    fail "Ctrl-C did not end penscope"
  fi
else
  fail "no first page before Ctrl-C"
fi

# 4. Forced sixel and kitty, written to files: well-formed, sized for the pane.
for mode in sixel kitty; do
  rm -f "$mode.out"
  pane "'$penscope' --term=$mode --no-pause shapes.hpgl >$mode.out; echo status=\$?; python3 '$here/check_image.py' $mode $mode.out 640 480 >$mode.check; echo checked=\$?"
  if showing "checked="; then
    capture | grep -q "status=0" || fail "--term=$mode did not end with status 0"
    capture | grep -q "checked=0" || fail "the $mode picture: $(cat "$mode.check")"
  else
    fail "--term=$mode did not end"
  fi
done

# 5. Standard output not a terminal: a message and status 2, before the plot is read.
message=$("$penscope" --term --no-pause missing.hpgl 2>&1 >not-a-terminal.out)
status=$?
[ $status = 2 ] || fail "status $status with standard output not a terminal, expected 2"
grep -q 'standard output is not a terminal' <<<"$message" || fail "no message: $message"
[ ! -s not-a-terminal.out ] || fail "something was written to standard output"

# 6. libchafa that cannot be loaded (a file by its name that is no library): a message and
#    status 2, before the plot is read.
mkdir broken-libraries && : >broken-libraries/libchafa.so.0
message=$(LD_LIBRARY_PATH="$work/broken-libraries" "$penscope" --term=symbols missing.hpgl 2>&1 >no-chafa.out)
status=$?
[ $status = 2 ] || fail "status $status without libchafa, expected 2"
grep -q 'cannot load libchafa (.*libchafa.so.0' <<<"$message" || fail "no message without libchafa: $message"
[ ! -s no-chafa.out ] || fail "something was written to standard output without libchafa"

[ $failures = 0 ] && echo "all terminal cases passed"
exit $((failures > 0))
