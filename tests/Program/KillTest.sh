#!/usr/bin/env bash
# Kills kovo with SIGKILL at 30 moments spread over start-up, loading, play
# and shut-down, on fresh data (the first start) and on warm data (after a
# whole run), and checks after each: every settings file whole, no temporary
# file left once the next run is over, that next run normal (ended by its
# quit key, so the key bindings work), and the game-wide bindings intact or,
# when missing, restored with a report. The moments come from a fixed seed.
#   KillTest.sh KOVO_DEMODATA KOVO DATA_FOLDER [KILLS [SHARD SHARDS]]
# With SHARD and SHARDS, runs only the kills whose number modulo SHARDS is
# SHARD, so that the test runs as parallel pieces; the moments stay the same.
set -uo pipefail
# grep -q reads from a process substitution, never at the end of a pipe:
# it stops at its first match, the writer may then die of SIGPIPE, and
# pipefail would turn a found line into a failure (depending on timing).
demodata=$1 kovo=$2 data=$3 kills=${4:-30} shard=${5:-0} shards=${6:-1}
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-kill-test
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

demo_tree "$work/fresh"
# The killed runs play 60 frames of play and quit; the next runs quit at once.
printf '%s\n' 'game 20 Up 30' 'game 60 F12' >"$work/play.keys"
printf '%s\n' 'game 2 F12' >"$work/quit.keys"

# The warm data: the fresh data after one whole run; its length sets the range
# of the kill moments.
cp -R "$work/fresh" "$work/warm"
start=$(date +%s%N)
"$kovo" --data "$work/warm" --keys "$work/play.keys" --step 20 -game >"$work/warm.out" 2>&1 ||
  fail "the whole run exited $?"
span_ms=$((($(date +%s%N) - start) / 1000000 + 200))

# Every settings file is whole: it ends with a line end and each line is a
# section, a setting, a comment or empty. One reader for all the files of
# the folder: a few programs started for each file took longer than the runs.
check_whole() { # FOLDER WHEN
  local problem
  while IFS= read -r problem; do
    fail "$2: $problem"
  done < <(python3 - "$1" <<'PY'
import os, re, sys
line = re.compile(rb'\[[^]]*\].*|[^=;[]+=.*|;.*|')
for folder, _, names in os.walk(sys.argv[1]):
    for name in names:
        path = os.path.join(folder, name)
        if not name.lower().endswith('.ini') or os.path.islink(path) or not os.path.isfile(path):
            continue
        data = open(path, 'rb').read()
        if data and not data.endswith(b'\n'):
            print(f'{path} ends inside a line')
        # Text: bytes that are no UTF-8 belong to no line as well.
        try:
            data.decode('utf-8')
        except UnicodeDecodeError:
            data = b'\xff'
        if not all(line.fullmatch(text) for text in data.replace(b'\r', b'').split(b'\n')):
            print(f'{path} holds a line that is no ini line')
PY
  )
}

# What a failed case needs for its diagnosis: how the killed and the next run
# ended, the end of the next run's log and the start-up guard state.
show_run() { # RUN LOG
  echo "  killed run's output (end):"
  tail -n 3 "$1/killed.out" | sed 's/^/    /'
  echo "  next run's output:"
  grep -vE '^(ALSA|[Ee]rror: XDG)' "$1/next.out" | sed 's/^/    /'
  echo "  next run's log $2 (end, without the memory report):"
  tr -d '\r' <"$2" 2>/dev/null | grep -vE 'object\(s\)|MemReport|^-+$' | tail -n 20 | sed 's/^/    /'
  echo "  next run's error log:"
  tr -d '\r' <"${2/KovoDebug/KovoError}" 2>/dev/null | tail -n 10 | sed 's/^/    /'
  echo "  Startup.INI:"
  tr -d '\r' <"$1/Settings/Startup.INI" 2>/dev/null | grep -E '^(\[|LastSection|Allowed|ResultLastRun)' | paste -sd' ' | sed 's/^/    /'
}

RANDOM=55 # the moments are the same at every run of the test
for ((i = 1; i <= kills; i++)); do
  kind=fresh
  ((i % 2 == 0)) && kind=warm
  run="$work/run$i"
  delay_ms=$(((RANDOM * 32768 + RANDOM) % span_ms))
  ((i % shards == shard)) || continue
  rm -rf "$run"
  cp -R "$work/$kind" "$run"
  "$kovo" --data "$run" --keys "$work/play.keys" --step 20 -game >"$run/killed.out" 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  when="kill $i ($kind data, after $delay_ms ms)"
  check_whole "$run" "$when"
  bindings_before=$(tr -d '\r' <"$run/Settings/GAME.INI" 2>/dev/null | sed -n '/^\[InputActionDefaults\]/,/^\[/p')

  "$kovo" --data "$run" --keys "$work/quit.keys" --step 20 -game >"$run/next.out" 2>&1
  status=$?
  [ "$status" = 0 ] || fail "$when: the next run exited $status"
  number=$(tr -d '\r' <"$run/DAREVED.INI" | sed -n 's/^DebugFileNumber=//p')
  log="$run/KovoDebug0$number.log"
  if ! grep -q '^Key script: F12 down' < <(tr -d '\r' <"$log"); then
    fail "$when: the next run did not see its quit key"
    show_run "$run" "$log"
  fi
  grep -q '^\*\* WinMain() cleanup finished \*\*$' < <(tr -d '\r' <"$log") || fail "$when: the next run did not end normally"
  check_whole "$run" "$when, after the next run"
  leftovers=$(find "$run" -name '.*.tmp*' | head -3)
  [ -z "$leftovers" ] || fail "$when: temporary files left after the next run: $leftovers"
  for action in Quit MoveForward Fire Menu; do
    grep -qE "^$action=.+" < <(tr -d '\r' <"$run/Settings/GAME.INI" | sed -n '/^\[InputActionDefaults\]/,/^\[/p') ||
      fail "$when: $action has no game-wide keys after the next run"
  done
  # Bindings that the kill left missing (while the action list was written)
  # come back with a report; an empty one would be a binding to no key.
  if grep -q '^NrActions=' < <(tr -d '\r' <"$run/Settings/GAME.INI") &&
    ! grep -qE '^Quit=' <<<"$bindings_before" && [ -n "$bindings_before" ]; then
    grep -q 'their default keys are restored' < <(tr -d '\r' <"$log") ||
      fail "$when: lost bindings came back without a report"
  fi
  rm -rf "$run"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all kills of shard $shard of $shards passed"
