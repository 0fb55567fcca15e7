#!/usr/bin/env bash
# A failed start in a window (a render driver that is a text file) shows its
# message box on the display while the main window is still there; the run
# ends, with status 1 and the failure's line on the terminal, once the box
# is answered (Return, a click on OK) or closed by the window manager (a
# WM_DELETE_WINDOW sent to it); a stop signal while it shows (SIGTERM,
# SIGINT, Ctrl+C's SIGINT to the process group) ends it the same way, with
# no window and no process of the box left. The terminal then has the
# failure's line alone (the box was seen), with no empty line. Headless the
# same failure is told on the terminal only, the box's text a line before
# it, and nothing waits.
#   KovoFailureBoxTest.sh KOVO_DEMODATA KOVO DATA_FOLDER XWD XDOTOOL KOVO_SEND_CLOSE
set -uo pipefail
demodata=$1 kovo=$2 data=$3 xwd=$4 xdotool=$5 send_close=$6
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-failure-box
demo_data
mkdir -p "$work/drivers"
printf 'not a shared library, only a line of text long enough for a header\n' >"$work/drivers/SoftDrv.so"
printf 'game 2 F12\n' >"$work/quit.keys"
box_text='[MessageBox] : Er is een onverwachte fout opgetreden in Mirkel.'
failed="^kovo: the run failed: cannot load the render driver $work/drivers/SoftDrv.so: invalid ELF header\$"

# shows_text XWD_FILE: true when the captured window holds light text on a
# darker ground (not one colour, not blank).
shows_text() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
width, height, order, bpl, colours = h[4], h[5], h[7], h[12], h[19]
start = h[0] + colours * 12
light = dark = 0
for y in range(height):
    row = data[start + y * bpl:start + y * bpl + width * 4]
    for x in range(width):
        v = int.from_bytes(row[x * 4:x * 4 + 4], 'little' if order == 0 else 'big')
        grey = ((v >> 16) & 255) + ((v >> 8) & 255) + (v & 255)
        light += grey > 3 * 170
        dark += grey < 3 * 110
sys.exit(0 if light > 50 and dark > width * height // 2 else 1)
PY
}

# NAME | how the box is ended
cases=(
  "answered with Return|key"
  "answered by a click on OK|click"
  "closed by the window manager|close"
  "SIGTERM while the box shows|TERM"
  "SIGINT while the box shows|INT"
  "Ctrl+C's SIGINT to the process group while the box shows|group"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name how <<<"$row"
  # Ctrl+C reaches the terminal's process group: kovo gets one of its own
  # (setsid runs it in place), which its box's process joins.
  start=()
  [ "$how" = group ] && start=(setsid)
  "${start[@]}" "$kovo" --data "$work" --drivers "$work/drivers" --keys "$work/quit.keys" -game >"$work/out" 2>&1 &
  pid=$!
  box=$(wait_box "$pid")
  if [ -z "$box" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    fail "$name: no box was shown: $(head -c 400 "$work/out")"
    continue
  fi
  [ -n "$(window_named Mirkel)" ] || fail "$name: the main window went before the box"
  # The box's text is drawn in its own time after it is mapped.
  drawn=1
  for _ in $(seq 1 100); do
    "$xwd" -silent -id "$box" -out "$work/box.xwd" 2>/dev/null && shows_text "$work/box.xwd" && { drawn=0; break; }
    sleep 0.1
  done
  [ "$drawn" = 0 ] || fail "$name: the box shows no text"
  children=$(children_of "$pid")
  # A signal's end comes by itself: it has a shorter bound than an answer's.
  bound=600
  case $how in
  key) "$xdotool" key --window "$box" Return ;;
  click)
    # The box's one button, OK, lies at its bottom in the middle.
    eval "$("$xdotool" getwindowgeometry --shell "$box")"
    "$xdotool" mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 28)) click 1
    ;;
  close) "$send_close" Error || fail "$name: kovo_send_close found no box" ;;
  TERM | INT) kill -"$how" "$pid" && bound=300 ;;
  group) kill -INT -- -"$pid" && bound=300 ;;
  esac
  ended=1
  for _ in $(seq 1 "$bound"); do
    kill -0 "$pid" 2>/dev/null || { ended=0; break; }
    sleep 0.1
  done
  if [ "$ended" != 0 ]; then
    fail "$name: the run did not end within $((bound / 10)) s"
    kill "$pid" 2>/dev/null
    "$xdotool" key --window "$box" Return 2>/dev/null
  fi
  wait "$pid"
  status=$?
  [ "$status" = 1 ] || fail "$name: exit status $status, not 1"
  # The box was seen: the terminal has the failure's line alone, once.
  grep -qF "[MessageBox]" "$work/out" && fail "$name: the shown box's text is on the terminal too"
  [ "$(grep -cE "$failed" "$work/out")" = 1 ] ||
    fail "$name: not one line matching $failed: $(head -c 400 "$work/out")"
  grep -q '^$' "$work/out" && fail "$name: an empty line on the terminal"
  grep -q '^kovo: ended after a failure; ' "$work/out" || fail "$name: the end is not told"
  [ -z "$(window_named Error)" ] && [ -z "$(window_named Mirkel)" ] || fail "$name: a window outlived the run"
  for child in $children; do
    [ "$(cat /proc/"$child"/comm 2>/dev/null)" != kovo ] ||
      { fail "$name: process $child of the box outlived the run"; kill -KILL "$child"; }
  done
done

# Headless with the display at hand: the terminal only, and no wait.
SDL_VIDEODRIVER=offscreen timeout 120 "$kovo" --data "$work" --drivers "$work/drivers" --keys "$work/quit.keys" \
  -game >"$work/out" 2>&1
status=$?
[ "$status" = 1 ] || fail "headless: exit status $status, not 1 (124: it waited)"
grep -qxF "$box_text" "$work/out" || fail "headless: the terminal lacks: $box_text"
grep -qE "$failed" "$work/out" || fail "headless: no line matching $failed: $(head -c 400 "$work/out")"
grep -q '^$' "$work/out" && fail "headless: an empty line on the terminal"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the failure's box: shown, answered by Return and by a click, closed by the window manager and by SIGTERM," \
  "SIGINT and Ctrl+C's SIGINT to the process group; headless no wait"
