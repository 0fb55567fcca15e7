#!/usr/bin/env bash
# The menu, the pause and the ends of a run as a player works them, in kovo
# in a real window (on the virtual X display this runs under): keys from a
# key script and keys tapped through the window with xdotool (pressed and let
# go between two frames). Escape opens the menu and closes it again; F12
# quits from the menu and from the pause; SIGINT while paused ends the run in
# order. Pictures of these moments go into OUT_FOLDER and are checked.
#   KovoKeysWindowTest.sh KOVO_DEMODATA KOVO DATA_FOLDER XWD XDOTOOL KOVO_WINDOW_CHECK OUT_FOLDER
set -uo pipefail
demodata=$1 kovo=$2 data=$3 xwd=$4 xdotool=$5 check=$6 out=$7
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-keys-window

demo_data
mkdir -p "$out"
rm -f "$out"/*.xwd

# start NAME [KEYS]: kovo -game in the window, in the background ($pid),
# its debug log $log; waits for the first frame of play.
start() {
  local name=$1 keys=${2:-}
  log="$work/KovoDebug0$(($(demo_log_number) % 5 + 1)).log"
  run=$name
  if [ -n "$keys" ]; then
    "$kovo" --data "$work" --keys "$keys" -game >"$work/$name.out" 2>&1 &
  else
    "$kovo" --data "$work" -game >"$work/$name.out" 2>&1 &
  fi
  pid=$!
  wait_log 'First frame of play' 1
}

# wait_log PATTERN COUNT: waits until the run's debug log holds COUNT lines
# that begin with PATTERN; false when it ended first.
wait_log() {
  wait_for_line "$log" "^$1" "$pid" "$2" && return 0
  fail "$run: the log never held $2 line(s) '$1'"
  return 1
}

# tap KEY: the key pressed and let go at once, through the X server to the
# window that has the keyboard.
tap() {
  "$xdotool" search --name '^Mirkel$' windowfocus >/dev/null 2>&1
  "$xdotool" key "$1" || fail "$run: xdotool could not tap $1"
}

# shot NAME: the window as the player sees it, into OUT_FOLDER/NAME.xwd.
shot() {
  "$xwd" -silent -name Mirkel -out "$out/$1.xwd" || fail "$run: xwd could not capture the window for $1"
}

# expect_picture CHECK-ARGUMENTS...: kovo_window_check agrees.
expect_picture() {
  "$check" "$@" >"$work/check.out" 2>&1 || fail "$run: kovo_window_check $*: $(tr '\n' ' ' <"$work/check.out")"
}

# The window as kovo_window_check sees it: the menu, the pause, or a frame
# of play with no menu over it.
is_menu() { "$check" menu "$1"; }
is_pause() { "$check" pause "$1"; }
is_play() { "$check" "$1" 640 480 && ! "$check" menu "$1" >/dev/null; }

# shot_showing NAME IS: captures the window into OUT_FOLDER/NAME.xwd until
# the function IS agrees: a frame drawn after a log line reaches the screen
# in its own time, later on a busy machine (half a minute at most).
shot_showing() {
  local name=$1 is=$2
  for _ in $(seq 1 150); do
    "$xwd" -silent -name Mirkel -out "$out/$name.xwd" 2>/dev/null && "$is" "$out/$name.xwd" >"$work/check.out" 2>&1 &&
      return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  fail "$run: the window never showed what $is looks for in $name: $(tr '\n' ' ' <"$work/check.out")"
  return 1
}

# finish STATUS: waits for the run's end (a minute at most) and checks the
# exit status, the ordered end in the log, and no quit through an exception.
finish() {
  local want=$1 status
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$run: kovo did not end"
    kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
  [ "$status" = "$want" ] || fail "$run: kovo exited $status, not $want: $(tail -3 "$work/$run.out" | tr '\n' ' ')"
  tr -d '\r' <"$log" >"$work/$run.log"
  grep -q '^End run ' "$work/$run.log" || fail "$run: no 'End run' in the log"
  grep -qE 'Caught CKovoQuitException|Assertion fails| caught ' "$work/$run.log" &&
    fail "$run: not ended by the run loop: $(grep -m1 -E 'Caught|Assertion fails| caught ' "$work/$run.log")"
}

# 1. The menu: the key script's Escape opens it; a tapped Escape closes it,
#    another opens it again, and a tapped F12 quits from it.
printf 'game 30 Escape\n' >"$work/menu.keys"
if start menu "$work/menu.keys" && wait_log 'The menu opens' 1; then
  shot_showing menu-open is_menu
  tap Escape
  if wait_log 'The menu closes' 1; then
    shot_showing menu-closed is_play
  fi
  tap Escape
  wait_log 'The menu opens' 2 && tap F12
fi
finish 0
[ "$(grep -c '^The menu opens' "$work/menu.log")/$(grep -c '^The menu closes' "$work/menu.log")" = 2/1 ] ||
  fail "menu: not opened twice and closed once before F12 ended the run"

# 2. The pause: the key script's P pauses; the picture stands still; a
#    tapped F12 quits from it.
printf 'game 30 P\n' >"$work/pause.keys"
if start pause "$work/pause.keys" && wait_log 'The pause begins' 1; then
  shot_showing pause-1 is_pause
  # A second later the picture has not moved.
  sleep 1
  shot pause-2
  expect_picture same "$out/pause-1.xwd" "$out/pause-2.xwd"
  tap F12
fi
finish 0
grep -q '^The pause ends' "$work/pause.log" && fail "pause: the pause ended before F12 ended the run"

# 3. A tapped P pauses; SIGINT then ends the run in order: 128 + 2.
if start sigint; then
  tap p
  if wait_log 'The pause begins' 1; then
    shot_showing pause-sigint is_pause
    kill -INT "$pid"
  fi
fi
finish 130
grep -q '^Signal 2 (SIGINT): quitting$' "$work/sigint.log" || fail "sigint: the signal is not logged"
grep -q 'ended in order after a signal' "$work/sigint.out" || fail "sigint: the terminal does not say how the run ended"

if [ "$failures" != 0 ]; then
  for name in menu pause sigint; do
    echo "----- $name -----"
    [ -e "$work/$name.out" ] && tail -5 "$work/$name.out"
    [ -e "$work/$name.log" ] && tail -15 "$work/$name.log"
  done
  exit 1
fi
echo "kovo in a window: Escape opens and closes the menu, F12 quits from the menu and the pause," \
  "SIGINT while paused ends the run in order; pictures in $out"
