#!/usr/bin/env bash
# The window's close in every state that waits, in kovo in a real window (on
# the virtual X display this runs under): the close a window manager sends
# (a WM_DELETE_WINDOW client message, as kovo_send_close sends it) in
# play, the menu, the pause, the retry question and while the first
# sub-level loads; sent twice, and together with F12; sent the moment the
# window is named (its first milliseconds, before it is shown), once and
# twice at once, and twice the moment it is first shown; and the window
# destroyed by another program (xdotool windowclose) in play and in the
# pause; and the program's connection closed by the X server (as xkill does,
# and as when the server ends) in play and in the menu. Each run must end at
# once and in order: exit status 0, "End run" in the log, the terminal's
# closing line, the settings written; a window gone from outside is named in
# one line on the terminal. Every run is watched from its start
# (kovo_window_watch): one window titled Mirkel from start to end, shown
# once, never made anew, so a close finds it whenever it is sent.
# With GROUP "start", the close goes instead at each step of the start, from
# the window's mapping to the first frames of play (the sub-level's load
# among them), sent by the watcher the moment the program's log says the
# step began, and twice at once in the load; each run traces its window's
# events (DebugWindowsMessage), so the close is seen queued and handled.
#   KovoWindowCloseTest.sh KOVO_DEMODATA KOVO DATA_FOLDER XDOTOOL KOVO_SEND_CLOSE KOVO_WINDOW_WATCH [GROUP]
set -uo pipefail
demodata=$1 kovo=$2 data=$3 xdotool=$4 closer=$5 watcher=$6 group=${7:-states}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-window-close

demo_data
# The retry question comes at the first death: no life to spare.
cp "$work/Settings/Player1.ini" "$work/player.ini"
sed -i 's/^\[Player\]\r\?$/&\nLife=0/' "$work/Settings/Player1.ini"
grep -q '^Life=0' "$work/Settings/Player1.ini" || fail "the profile holds no Life=0"
keep_settings
printf 'game 30 Escape\n' >"$work/menu.keys"
printf 'game 30 P\n' >"$work/pause.keys"
# Into the pit from the start, as tools/demo/DemoMoves.keys goes.
printf 'game 6 Right 150\ngame 170 Right 20\ngame 280 Right 60\n' >"$work/pit.keys"
# A key at a frame of play well after the play state's fade-in.
printf 'game 100 Up 1\n' >"$work/play.keys"

# send HOW: the window's close (close), twice at once (close2), the close
# and F12 at once (close-f12), the window destroyed (destroy), or the
# program's connection closed by the X server (disconnect: as xkill does, and
# as when the server ends).
send() {
  case $1 in
    close) "$closer" Mirkel ;;
    close2) "$closer" Mirkel 2 ;;
    close-f12)
      "$xdotool" search --name '^Mirkel$' windowfocus >/dev/null 2>&1
      "$closer" Mirkel && "$xdotool" key F12 ;;
    destroy) "$xdotool" search --name '^Mirkel$' windowclose ;;
    disconnect) "$closer" --kill Mirkel ;;
  esac
}

# wait_window: true once the program's window exists (two minutes at most).
wait_window() {
  for _ in $(seq 1 1200); do
    "$xdotool" search --name '^Mirkel$' >/dev/null 2>&1 && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# finish NAME: waits for the run's end (a minute at most), its exit status
# 0 and the ordered end: "End run" in the log, the terminal's closing line.
finish() {
  local name=$1 status
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$name: kovo did not end within a minute of the close"
    kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
  logof >"$work/$name.log"
  [ "$status" = 0 ] || fail "$name: kovo exited $status: $(tail -3 "$work/$name.out" | tr '\n' ' ')"
  grep -q '^End run ' "$work/$name.log" || fail "$name: no 'End run' in the log"
  grep -q '^kovo: ended in order; logs: ' "$work/$name.out" || fail "$name: no closing line on the terminal"
  grep -qE 'Assertion fails| caught ' "$work/$name.log" && fail "$name: $(grep -m1 -E 'Assertion fails| caught ' "$work/$name.log")"
}

# one_window NAME: the watcher's report NAME.windows shows one window titled
# Mirkel from the run's start to its end: never a second one (SDL making it
# anew: the player sees it blink, a close sent to the first is lost), shown
# at most once, never shown again once hidden, destroyed once.
one_window() {
  local name=$1 said
  [ -f "$work/$name.windows" ] || { fail "$name: the watcher wrote no report"; return; }
  said=$(awk '
    $1 == "named" { named++ }
    $1 == "mapped" { shown++; if (hidden) again = 1 }
    $1 == "unmapped" { hidden = 1 }
    $1 == "destroyed" { destroyed++ }
    END {
      if (named != 1) print named + 0 " windows titled Mirkel"
      else if (shown > 1 || again) print "the window was shown " shown " times"
      else if (destroyed != 1) print "the window was destroyed " destroyed + 0 " times"
    }' "$work/$name.windows")
  [ -z "$said" ] || fail "$name: $said: $(tr '\n' ' ' <"$work/$name.windows")"
}

# close_case NAME KEYS LINE HOW BY-LOOP: kovo -game in the window (with the
# key script KEYS, at a 20 ms clock step), watched from its start, the close
# sent (HOW) once the log holds LINE (none: once the window exists; @named,
# @mapped: by the watcher, the moment the window is named or first shown);
# BY-LOOP yes when the run loop itself must end the run (no quit thrown out
# of a state's own loop).
close_case() {
  local name=$1 keys=$2 line=$3 how=$4 byloop=$5
  local watch=("$watcher" Mirkel "$work/$name.windows") run=("$kovo" --data "$work") log
  fresh_settings
  log="$work/KovoDebug0$(($(demo_log_number) % 5 + 1)).log"
  case $line in
    @line:*)
      # The watcher reads the log as the program writes it: not an older one.
      rm -f "$log"
      watch+=(--close "${line#@}" "$([ "$how" = close2 ] && echo 2 || echo 1)" --log "$log")
      ;;
    @*) watch+=(--close "${line#@}" "$([ "$how" = close2 ] && echo 2 || echo 1)") ;;
  esac
  [ -n "$keys" ] && run+=(--keys "$work/$keys" --step 20)
  "${watch[@]}" -- "${run[@]}" -game >"$work/$name.out" 2>&1 &
  pid=$!
  case $line in
    @*) ;;
    "")
      wait_window || fail "$name: no window"
      send "$how" || fail "$name: could not send $how"
      ;;
    *)
      wait_for_line "$log" "^$line" "$pid" ||
        fail "$name: the log never said '$line'"
      send "$how" || fail "$name: could not send $how"
      ;;
  esac
  finish "$name"
  one_window "$name"
  case $line in
    @*) grep -q '^closed ' "$work/$name.windows" || fail "$name: the watcher sent no close" ;;
  esac
  case $how in
    destroy | disconnect)
      local why="destroyed by another program"
      [ "$how" = disconnect ] && why="the connection to the X server was lost"
      grep -qF "kovo: the window is gone ($why); the run ends as when it is closed" "$work/$name.out" ||
        fail "$name: the terminal does not say the window is gone: $(tr '\n' ' ' <"$work/$name.out")"
      ;;
    *)
      grep -q '^CNaloMainWindow::WindowProc( WM_CLOSE )$' "$work/$name.log" || fail "$name: the close never came"
      ;;
  esac
  [ "$byloop" = yes ] && grep -q '^Caught CKovoQuitException' "$work/$name.log" &&
    fail "$name: ended by a quit thrown out of a state's loop, not by the run loop"
  # The run's settings are written, the menu's and the pause's too.
  grep -q '^DebugFileNumber=' "$work/DAREVED.INI" || fail "$name: DAREVED.INI not written"
}

if [ "$group" = start ]; then
  # Every step of the start the log names, in order, from the window's
  # first moments to the first frames of play; the sub-level's load among
  # them (the loading page, then the world, the hero, the sub-level's
  # settings, the way points, the preloads). Each run's window trace says
  # where the close was queued and handled.
  sed -i 's/^\[Debug\]\r\?$/&\nDebugWindowsMessage=1/' "$work/DAREVED.INI"
  grep -q '^DebugWindowsMessage=1' "$work/DAREVED.INI" || fail "DAREVED.INI takes no DebugWindowsMessage"
  steps=("CNaloMainWindow::WindowProc( WM_ACTIVATE ) active 1" "CKovoEngine::Init(): DisplayAutoSelectDriver"
    "QueryDrivers(): found Driver" "CKovoEngine::SelectDevice(): result: driver=" "Engine Mode 640 X 480"
    "Initializing sound system" "CKovoGame::DoCreateGameState() creates type CMkGStateLOADING"
    "Start-up census: " "CMkGStateLOADING::CreateFontFromIni(Title) done" "Key script: sub-level load 1 "
    "Sub-level SubLevel1_1 loads: " "CKovoSubLevel::CreateWorldFromFile(" "CKovoGame::CreatePlayer() creates type"
    "CKovoGame::CreateSubLevelSettings() creates type" "Adding Actor GO to a_NewSubLevel"
    "Trigger HighView resets code" "Preloading the sounds and bitmaps"
    "Frame 1 of play: " "First frame of play ")
  rows=("start-named||@named|close|no" "start-mapped||@mapped|close|no")
  for i in "${!steps[@]}"; do rows+=("start-step$((i + 1))||@line:${steps[$i]}|close|no"); done
  rows+=("start-load-twice||@line:Sub-level SubLevel1_1 loads: |close2|no"
    "start-preload-twice||@line:Preloading the sounds and bitmaps|close2|no")
  each_case close_case "${rows[@]}"
  names=()
  where=()
  for row in "${rows[@]}"; do
    name=${row%%|*}
    names+=("$name")
    [ -f "$work/$name.log" ] || continue
    grep -q '^Window: close queued for window .* (its close button)' "$work/$name.log" ||
      fail "$name: the window trace shows no close queued"
    handled=$(grep -m1 '^Window: close handled by window ' "$work/$name.log")
    [ -n "$handled" ] || fail "$name: the window trace shows no close handled"
    where+=("$name: ${handled#*(}")
  done
  if [ "$failures" != 0 ]; then
    for name in "${names[@]}"; do
      echo "----- $name -----"
      [ -e "$work/$name.out" ] && tail -5 "$work/$name.out"
      [ -e "$work/$name.log" ] && grep -E '^Window: |WM_CLOSE|^Caught' "$work/$name.log" | tail -15
      [ -e "$work/$name.windows" ] && cat "$work/$name.windows"
    done
    exit 1
  fi
  printf 'handled at %s\n' "${where[@]}"
  echo "kovo in a window: a close sent at each of ${#rows[@]} moments of the start (the window named and shown, each" \
    "step the log names through the sub-level's load to the first frames of play, twice at once in the load)" \
    "ends the run in order; one window from start to end in every run"
  exit 0
fi

each_case close_case \
  "loading|||close|no" \
  "named||@named|close|no" \
  "named-twice||@named|close2|no" \
  "shown-twice||@mapped|close2|no" \
  "play|play.keys|Key script: Up down|close|yes" \
  "menu|menu.keys|The menu opens|close2|yes" \
  "pause|pause.keys|The pause begins|close-f12|yes" \
  "retry|pit.keys|Key script: retry question 1 begins|close|no" \
  "destroyed-in-play|play.keys|Key script: Up down|destroy|yes" \
  "destroyed-in-pause|pause.keys|The pause begins|destroy|yes" \
  "disconnected-in-play|play.keys|Key script: Up down|disconnect|yes" \
  "disconnected-in-menu|menu.keys|The menu opens|disconnect|yes"
grep -q '^The retry question is answered 0 (end the game)$' "$work/retry.log" ||
  fail "retry: the question did not end the game"

if [ "$failures" != 0 ]; then
  for name in loading named named-twice shown-twice play menu pause retry destroyed-in-play destroyed-in-pause \
    disconnected-in-play disconnected-in-menu; do
    echo "----- $name -----"
    [ -e "$work/$name.out" ] && tail -5 "$work/$name.out"
    [ -e "$work/$name.log" ] && tail -15 "$work/$name.log"
    [ -e "$work/$name.windows" ] && cat "$work/$name.windows"
  done
  exit 1
fi
echo "kovo in a window: the window's close ends the run in order in play, while loading (the moment the window" \
  "is named or shown, once and twice), in the menu, the pause and the retry question (twice, and with F12); a" \
  "window destroyed or a connection closed under it is named; one window from start to end in every run"
