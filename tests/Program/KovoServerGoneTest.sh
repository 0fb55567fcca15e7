#!/usr/bin/env bash
# The X server gone from under kovo, each run on a virtual X display of its
# own that the test ends (SIGKILL, as a crash or a killed session ends it)
# or that drops kovo's connection (as xkill does): the run ends at once and
# in order, whatever it was doing, and nothing of it stays behind.
# - A failed start's message box (the render driver a text file): the
#   server killed while the box shows, with Ctrl+C after it too, and the
#   program's connection dropped and the box then answered: exit 1, the
#   failure's line, the lost server's line, no process of the box left;
#   under strace no process but kovo itself writes a settings file (the
#   box's own process, a fork of kovo, must not run kovo's exit).
# - A run: the server killed as SDL's video has started and while the
#   window is being made (the start may fail then, in order), on the
#   loading page, as the first sub-level loads, in play, in the menu and at
#   the retry question; kovo's connection dropped as the sub-level loads;
#   the server killed in play with Ctrl+C after it: the ordered end (exit 0,
#   or 130 when the signal came first, "End run", the closing line, the lost
#   server's line, the settings written).
# - A sub-level whose level file is damaged, the server killed as it loads:
#   exit 1, the failure's line, the lost server's line.
#   KovoServerGoneTest.sh KOVO_DEMODATA KOVO DATA_FOLDER XVFB XDOTOOL KOVO_SEND_CLOSE [STRACE]
set -uo pipefail
demodata=$1 kovo=$2 data=$3 xvfb=$4 xdotool=$5 send_close=$6 strace=${7:-}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-server-gone
server=""
trap '[ -n "$server" ] && kill -KILL "$server" 2>/dev/null; rm -rf "$work"' EXIT

demo_data
# The retry question comes at the first death: no life to spare.
sed -i 's/^\[Player\]\r\?$/&\nLife=0/' "$work/Settings/Player1.ini"
grep -q '^Life=0' "$work/Settings/Player1.ini" || fail "the profile holds no Life=0"
# The window's own steps in the log.
sed -i 's/^\[Debug\]\r\?$/&\nDebugWindowsMessage=1/' "$work/DAREVED.INI"
grep -q '^DebugWindowsMessage=1' "$work/DAREVED.INI" || fail "DAREVED.INI takes no DebugWindowsMessage"
keep_settings
mkdir -p "$work/drivers"
printf 'not a shared library, only a line of text long enough for a header\n' >"$work/drivers/SoftDrv.so"
printf 'game 2 F12\n' >"$work/quit.keys"
printf 'game 30 Escape\n' >"$work/menu.keys"
printf 'game 100 Up 1\n' >"$work/play.keys"
# Into the pit from the start, as tools/demo/DemoMoves.keys goes.
printf 'game 6 Right 150\ngame 170 Right 20\ngame 280 Right 60\n' >"$work/pit.keys"
driver_failed="^kovo: the run failed: cannot load the render driver $work/drivers/SoftDrv.so: invalid ELF header\$"
level_failed='^kovo: the run failed: Cannot create world from file .*Demo.bsp '
server_lost='^kovo: the window is gone \(the connection to the X server was lost\)'

# serve: a new virtual X server for one run (DISPLAY names it, $server is
# its process), once a client can connect to it.
serve() {
  local number=""
  rm -f "$work/display"
  mkfifo "$work/display"
  "$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" </dev/null \
    >"$work/server.log" 2>&1 &
  server=$!
  exec 4<"$work/display"
  read -r -t 60 -u 4 number
  exec 4<&-
  [ -n "$number" ] || { fail "Xvfb did not start: $(tail -1 "$work/server.log")"; return 1; }
  export DISPLAY=:$number
  for _ in $(seq 1 300); do
    "$xdotool" getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Xvfb :$number takes no client"
  return 1
}

# unserve: the server ended (SIGKILL), if it is still there.
unserve() {
  [ -n "$server" ] || return 0
  kill -KILL "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=""
}

# processes_of PID: PID's processes still there, its own and its children's
# (SDL shows the box in one of its own).
processes_of() { echo "$1"; children_of "$1"; }

# ends NAME: waits for the run $pid's end (a minute at most: it must come
# at once, a hung run is killed) and sets $status.
ends() {
  local name=$1
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$name: kovo did not end within a minute of the server's loss"
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
}

# no_rest NAME PROCESSES: none of the processes (of kovo, named kovo) is left.
no_rest() {
  local process
  for process in $2; do
    [ "$(cat /proc/"$process"/comm 2>/dev/null)" != kovo ] ||
      { fail "$1: process $process of the run outlived it"; kill -KILL "$process"; }
  done
}

# box_case NAME HOW: a failed start's box shown, then HOW: kill (the server
# killed), kill-int (killed, then Ctrl+C's SIGINT to kovo's process group),
# drop (kovo's connection dropped by the server, then the box answered with
# Return), strace (killed, the run under strace -f).
box_case() {
  local name=$1 how=$2 box processes run=("$kovo")
  serve || return
  fresh_settings
  [ "$how" = strace ] && run=("$strace" -f -qq -o "$work/$name.trace" -e
    trace=clone,clone3,fork,vfork,open,openat,creat,rename,renameat,renameat2 "$kovo")
  # In a process group of its own, as a terminal's Ctrl+C reaches it.
  setsid "${run[@]}" --data "$work" --drivers "$work/drivers" --keys "$work/quit.keys" -game \
    >"$work/$name.out" 2>&1 &
  pid=$!
  box=$(wait_box "$pid")
  if [ -z "$box" ]; then
    fail "$name: no box was shown: $(head -c 400 "$work/$name.out")"
    kill -KILL -- -"$pid" 2>/dev/null
    wait "$pid"
    unserve
    return
  fi
  processes=$(processes_of "$pid")
  [ "$how" = strace ] && processes=$(for p in $processes; do processes_of "$p"; done)
  case $how in
    kill | strace) unserve ;;
    kill-int) unserve && kill -INT -- -"$pid" ;;
    drop)
      "$send_close" --kill Mirkel || fail "$name: kovo_send_close found no window Mirkel"
      "$xdotool" key --window "$box" Return
      ;;
  esac
  ends "$name"
  unserve
  [ "$status" = 1 ] || fail "$name: exit status $status, not 1"
  grep -qE "$driver_failed" "$work/$name.out" || fail "$name: no line matching $driver_failed"
  grep -qE "$server_lost" "$work/$name.out" || fail "$name: the lost server is not told"
  grep -q '^kovo: ended after a failure; ' "$work/$name.out" || fail "$name: the end is not told"
  no_rest "$name" "$processes"
  [ "$how" = strace ] && settings_by_kovo_alone "$name"
  [ "$failures" = 0 ] || tail -5 "$work/$name.out"
}

# settings_by_kovo_alone NAME: strace's record shows every settings file
# (.ini, any case) created or renamed by a thread of kovo's own process,
# none by another process (a fork of it, such as the box's).
settings_by_kovo_alone() {
  local said
  said=$(python3 - "$work/$1.trace" <<'PY'
import re, sys
lines = open(sys.argv[1], encoding='utf-8', errors='replace').read().splitlines()
owner = {}            # thread id -> the process it belongs to
first = None
writes = []
for line in lines:
    m = re.match(r'(\d+) +(\w+)\((.*)', line)
    if not m:
        continue
    tid, call, rest = int(m.group(1)), m.group(2), m.group(3)
    if first is None:
        first = tid
        owner[tid] = tid
    process = owner.setdefault(tid, tid)
    result = re.search(r'= (\d+)$', line)
    if call in ('clone', 'clone3', 'fork', 'vfork') and result:
        child = int(result.group(1))
        owner[child] = process if 'CLONE_THREAD' in rest else child
    elif re.search(r'\.ini"', rest, re.I) and (call.startswith('rename') or call == 'creat' or
                                                 (call.startswith('open') and 'O_CREAT' in rest)):
        writes.append((process, line))
if first is None:
    print('strace recorded nothing')
elif not any(p == first for p, _ in writes):
    print('kovo wrote no settings file')
else:
    others = [l for p, l in writes if p != first]
    if others:
        print('another process wrote a settings file: ' + others[0])
PY
)
  [ -z "$said" ] || fail "$1: $said"
}

# run_case NAME KEYS WHEN HOW [STATUS]: kovo -game in the window (with the
# key script KEYS at a 20 ms clock step), the server lost once the log says
# WHEN (a line that starts so): HOW kill (the server killed), drop (kovo's
# connection dropped), kill-int (killed, then SIGINT). The ordered end
# (status STATUS, default 0; "any" takes 0 or 130 after a signal; "start"
# 0, or 1 for a start that failed as no window could be made).
run_case() {
  local name=$1 keys=$2 when=$3 how=$4 expect=${5:-0} log run=("$kovo" --data "$work")
  serve || return
  fresh_settings
  log="$work/KovoDebug0$(($(demo_log_number) % 5 + 1)).log"
  rm -f "$log"
  [ -n "$keys" ] && run+=(--keys "$work/$keys" --step 20)
  "${run[@]}" -game >"$work/$name.out" 2>&1 &
  pid=$!
  # Looked at every 10 ms: the window's first steps take little longer.
  for _ in $(seq 1 12000); do
    [ -f "$log" ] && tr -d '\r' <"$log" | grep -q -- "^$when" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if ! tr -d '\r' <"$log" 2>/dev/null | grep -q -- "^$when"; then
    fail "$name: the log never said '$when'"
  fi
  case $how in
    kill) unserve ;;
    kill-int) unserve && kill -INT "$pid" ;;
    drop) "$send_close" --kill Mirkel || fail "$name: kovo_send_close found no window Mirkel" ;;
  esac
  ends "$name"
  unserve
  tr -d '\r' <"$log" >"$work/$name.log" 2>/dev/null
  case $expect in
    0) [ "$status" = 0 ] || fail "$name: exit status $status, not 0" ;;
    1) [ "$status" = 1 ] || fail "$name: exit status $status, not 1" ;;
    any) [ "$status" = 0 ] || [ "$status" = 130 ] || fail "$name: exit status $status, not 0 or 130" ;;
    start) [ "$status" = 0 ] || [ "$status" = 1 ] || fail "$name: exit status $status, not 0 or 1" ;;
  esac
  grep -qE "$server_lost" "$work/$name.out" || fail "$name: the lost server is not told"
  if [ "$status" = 1 ]; then
    local failed=$level_failed
    [ "$expect" = start ] && failed='^kovo: the run failed: CreateWindowEx\(\) fails: no window can be made \(the connection to the X server was lost\)'
    grep -qE "$failed" "$work/$name.out" || fail "$name: no line matching $failed"
    grep -q '^kovo: ended after a failure; ' "$work/$name.out" || fail "$name: the end is not told"
  else
    grep -q '^End run ' "$work/$name.log" || fail "$name: no 'End run' in the log"
    local closing='^kovo: ended in order; logs: '
    [ "$status" = 130 ] && closing='^kovo: ended in order after a signal; logs: '
    grep -q "$closing" "$work/$name.out" || fail "$name: no closing line matching $closing"
    grep -q '^DebugFileNumber=' "$work/DAREVED.INI" || fail "$name: DAREVED.INI not written"
  fi
  grep -qE 'Assertion fails| caught ' "$work/$name.log" && fail "$name: $(grep -m1 -E 'Assertion fails| caught ' "$work/$name.log")"
  [ "$failures" = 0 ] || tail -5 "$work/$name.out"
}

rows=()
for i in 1 2 3; do rows+=("box-killed-$i|kill" "box-dropped-$i|drop"); done
rows+=("box-killed-then-ctrl-c|kill-int")
[ -n "$strace" ] && rows+=("box-killed-traced|strace")
each_case box_case "${rows[@]}"

each_case run_case \
  "video-started||Window: video started (x11)|kill|start" \
  "window-made||CNaloMainWindow::WindowProc( 129/81 )|kill" \
  "window-shown||CNaloMainWindow::WindowProc( WM_ACTIVATE ) active 1|kill" \
  "loading-page||CMkGStateLOADING::CreateFontFromIni(Title) done|kill" \
  "sublevel-load||Sub-level SubLevel1_1 loads: |kill" \
  "sublevel-load-dropped||Sub-level SubLevel1_1 loads: |drop" \
  "play|play.keys|Key script: Up down|kill" \
  "menu|menu.keys|The menu opens|kill" \
  "retry|pit.keys|Key script: retry question 1 begins|kill" \
  "play-then-ctrl-c|play.keys|Key script: Up down|kill-int|any"

# A sub-level that cannot load: the failure found with the server gone (or
# the box it shows then lost with the server).
cp "$work/Levels/Demo.bsp" "$work/Demo.bsp.good"
head -c $(($(stat -c %s "$work/Demo.bsp.good") / 2)) "$work/Demo.bsp.good" >"$work/Levels/Demo.bsp"
run_case "damaged-level" "" "Sub-level SubLevel1_1 loads: " kill 1
cp "$work/Demo.bsp.good" "$work/Levels/Demo.bsp"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
[ -n "$strace" ] || echo "strace not found: the settings' writers were not traced"
echo "the X server lost under kovo: with a failed start's box shown (killed, with Ctrl+C after it, the" \
  "connection dropped and the box answered) and in a run (the window being made, the loading page, the" \
  "sub-level's load, play, the menu, the retry question, a damaged level) each run ends at once and in order"
