#!/usr/bin/env bash
# Runs kovo -game on the demo data in a real window (on the virtual X display
# this runs under), captures the window with xwd once play has begun, and
# checks the capture for a frame of play; the key script then quits.
#   KovoWindowTest.sh KOVO_DEMODATA KOVO DATA_FOLDER XWD KOVO_WINDOW_CHECK
set -uo pipefail
demodata=$1 kovo=$2 data=$3 xwd=$4 check=$5
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-window-test

demo_data
number=$(( $(tr -d '\r' <"$work/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p') % 5 + 1 ))
log="$work/KovoDebug0$number.log"
# Long enough to be captured in play even on a loaded machine (the capture
# is tried again while the fade-in or a slow start hides the frame), short
# enough for the test's time.
printf 'game 800 F12\n' >"$work/quit.keys"

"$kovo" --data "$work" --keys "$work/quit.keys" -game >"$work/kovo.out" 2>&1 &
pid=$!
wait_for_line "$log" 'First frame of play' "$pid"
# The play state fades in first (0.2 s in the demo settings), and a frame
# reaches the screen in its own time: captured again until it shows a frame
# of play, while the run lasts (a minute at most).
captured=1
checked=1
for _ in $(seq 1 120); do
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || break
  "$xwd" -silent -name Mirkel -out "$work/window.xwd" || continue
  captured=0
  "$check" "$work/window.xwd" 640 480 >"$work/check.out" 2>&1 && { checked=0; break; }
done
wait "$pid"
status=$?

failures=0
[ "$captured" = 0 ] || { echo "FAIL: xwd could not capture the window 'Mirkel'"; failures=1; }
[ "$status" = 0 ] || { echo "FAIL: kovo exited $status"; failures=1; }
grep -q '^End run ' <(tr -d '\r' <"$log") || { echo "FAIL: the run did not end in order"; failures=1; }
if [ "$captured" = 0 ] && [ "$checked" != 0 ]; then
  cat "$work/check.out"
  failures=1
fi
if [ "$failures" != 0 ]; then
  tail -20 "$work/kovo.out"
  tr -d '\r' <"$log" | tail -30
  exit 1
fi
echo "kovo in a window: a frame of play was captured"
