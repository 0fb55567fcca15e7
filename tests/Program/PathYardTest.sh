#!/usr/bin/env bash
# The path yard (Levels/PathYard.bsp) in kovo, the first sub-level pointed
# at it, with the debug keys on and Pause moved off P:
#  1. tools/demo/PathYard.keys played twice at 20 ms a frame: the zombie, a
#     cursor actor, walks the way-point graph from the chain's far end to the
#     way point beside the standing hero; P then draws the way points into
#     the picture. Both runs alike.
#  2. The loading page of the next sub-level (the hero steps back into the
#     yard's gate, Fire ends the results): its first picture shows the bar
#     at its start; with 500 ms a pass (10 % of the bar's 5 s cycle) one
#     picture shows it at exactly half.
# With "play" in place of KEYS: the yard as the episode plays it with its
# play script (tools/demo/PathYardPlay.keys), read from the episode's first
# headless run (kovo_episode_runs): the zombie killed, the hero out through
# the gate.
#   PathYardTest.sh KOVO_DEMODATA KOVO DATA_FOLDER KEYS|play
set -uo pipefail
demodata=$1 kovo=$2 data=$3 keys=$4
. "$(dirname "${BASH_SOURCE[0]}")/DemoRunSetup.sh"
demo_work kovo-path-yard-test

if [ "$keys" = play ]; then
  # The hero kills the zombie and steps back into the gate NextGate; the
  # yard ends there with its kill, and the results page follows.
  episode_part PathYard.bsp
  grep -qE "^Sub-level $sublevel ends after [0-9]+ frames of play: 1 kill, 0 items taken, 0 money bags$" "$work/first.log" ||
    fail "play: the yard did not end with the zombie killed: $(grep '^Sub-level ' "$work/first.log")"
  grep -q "^Key script: results page $load begins " "$work/first.log" || fail "play: the hero did not leave through NextGate"
  [ "$failures" = 0 ] || { tail -30 "$work/first.log"; exit 1; }
  echo "the path yard in the episode: $(grep "^Sub-level $sublevel ends after " "$work/first.log")"
  exit 0
fi

demo_data
# The arena stands in for the first sub-level.
sed -i '/^\[SubLevel1_1\]/,/^\[/ s/^LevelFileName=.*$/LevelFileName=PathYard.bsp\r/' "$work/Settings/GAME.INI"
grep -q '^LevelFileName=PathYard.bsp' "$work/Settings/GAME.INI" || { echo "FAIL: GAME.INI not pointed at the yard"; exit 1; }
run() { # NAME KEYS STEP [ARGS...]: one run from the settings as the first left them; NAME.log, NAME.errors
  local name=$1 script=$2 step=$3
  shift 3
  fresh_settings
  "$kovo" --data "$work" --keys "$script" --step "$step" "$@" -game >"$work/$name.out" 2>&1
  local status=$?
  logof >"$work/$name.log"
  errorsof >"$work/$name.errors"
  [ "$status" = 0 ] || fail "$name: kovo exited $status"
  # The quit key ends a run through the quit exception; no other may be caught.
  grep -iE 'caught|Assertion fails' "$work/$name.log" | grep -cv 'Caught CKovoQuitException' >/dev/null &&
    fail "$name: an exception or assertion"
  grep -q "Can't find script file" "$work/$name.errors" && fail "$name: a sub-level without its level script"
}
# A first run writes the settings; then the debug keys go on and P is free.
printf 'game 2 F12 3\n' >"$work/quit.keys"
keep_settings
run warm "$work/quit.keys" 20
keep_settings
sed -i 's/^DebugSecretCommands=0\r\?$/DebugSecretCommands=1\r/' "$work/DAREVED.INI"
sed -i 's/^Pause=P\r\?$/Pause=F11\r/' "$work/settings.start/Player1.ini"

# The number of pixels of picture FILE darker than 40 in each colour, or
# which differ from picture OTHER.
count() { # FILE dark|OTHER
  python3 - "$@" <<'PY'
import struct, sys
def pixels(path):
    d = open(path, 'rb').read()
    off = struct.unpack_from('<I', d, 10)[0]
    w, h = struct.unpack_from('<ii', d, 18)
    stride = (w * 3 + 3) & ~3
    return b''.join(d[off + y * stride:off + y * stride + 3 * w] for y in range(abs(h)))
a = pixels(sys.argv[1])
if sys.argv[2] == 'dark':
    print(sum(1 for i in range(0, len(a), 3) if max(a[i:i + 3]) < 40))
else:
    b = pixels(sys.argv[2])
    print(sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]))
PY
}

# ----- 1. The walk and the way points
for name in first second; do
  run "$name" "$keys" 20 --shot 25 "$work/$name-25.bmp" --shot 428 "$work/$name-428.bmp" --shot 445 "$work/$name-445.bmp"
done
grep -q '^Start-up installs: program hook: cursor actors'"'"' walks$' "$work/first.log" || fail "the census lists no cursor report"
grep -q '^  CMkZombie: 1$' "$work/first.log" || fail "no zombie in the yard"
walk() { grep -E '^Frame [0-9]+ of play: cursor actor |^Cursor actor ' "$work/$1.log"; }
[ -n "$(walk first)" ] || fail "no cursor actor reported"
[ "$(walk first)" = "$(walk second)" ] || fail "the walks differ: $(diff <(walk first) <(walk second) | head -5)"
# It starts on the chain's far end, over 400 from the hero ...
walk first | grep -cE '^Frame 25 of play: cursor actor Walker#[0-9]+ at 540\.00 10\.00 300\.00, at P5, 4[0-9]{2}\.[0-9] from the player$' >/dev/null ||
  fail "the zombie does not start at P5: $(walk first | head -1)"
# ... walks the graph, P3 before P1 ...
p3=$(walk first | grep -nE ', (at|to) P3, ' | head -1 | cut -d: -f1)
p1=$(walk first | grep -nE ', at P1, ' | head -1 | cut -d: -f1)
[ -n "$p3" ] && [ -n "$p1" ] && [ "$p3" -lt "$p1" ] || fail "the zombie did not walk by P3 to P1 (lines ${p3:-none}, ${p1:-none})"
# ... and ends up beside the hero, who stood still.
near=$(walk first | sed -n 's/^Cursor actor Walker#[0-9]* came \([0-9.]*\) near the player$/\1/p')
awk -v n="${near:-9999}" 'BEGIN { exit !(n < 120) }' || fail "the zombie came no nearer than ${near:-?} to the hero"
grep -qE '^The player ends at 128\.00 [0-9.]+ 256\.00, ' "$work/first.log" || fail "the hero did not stand"
# The zombie's dark figure is larger in the picture once near: the dark area
# grows by more than 2000 pixels (the hero's own dark clothes are in both).
far=$(count "$work/first-25.bmp" dark)
close=$(count "$work/first-428.bmp" dark)
[ "$((close - far))" -gt 2000 ] 2>/dev/null || fail "the zombie does not come near in the pictures ($far, then $close dark pixels)"
# P draws the way points near the hero, once, into the picture.
[ "$(grep -c '^Path rendering: [1-9][0-9]* polygons of the way points near the player$' "$work/first.log")" = 1 ] ||
  fail "P did not draw the way points once"
paths=$(count "$work/first-445.bmp" "$work/first-428.bmp")
[ "$paths" -gt 200 ] 2>/dev/null || fail "the picture after P shows no way points ($paths pixels differ)"
cmp -s "$work/first-445.bmp" "$work/second-445.bmp" || fail "the pictures after P of the two runs differ"

# ----- 2. The loading page's bar
# ImageLvl2 (teal) in the middle: the loading page of SubLevel1_2; the bar
# (255 128 0) runs from x 120 to 520 at y 408. "page R G B BAR ORANGE": the
# middle pixel, the bar's pixels, and the pixels of its row that lean to
# orange as it fades in (red above green above blue).
page() { # FILE
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
off = struct.unpack_from('<I', d, 10)[0]
w, h = struct.unpack_from('<ii', d, 18)
stride = (w * 3 + 3) & ~3
def px(x, y):
    row = off + (abs(h) - 1 - y if h > 0 else y) * stride
    b, g, r = d[row + 3 * x:row + 3 * x + 3]
    return r, g, b
row = [px(x, 408) for x in range(120, 520)]
print(*px(320, 200), sum(p == (255, 128, 0) for p in row), sum(r > g > b for r, g, b in row))
PY
}
# At 20 ms a pass the page fades in over its first passes with the bar at
# its start: the percentage 0 is drawn while the fade still covers the page
# in grey, so the first picture the page shows through holds at most 1 % of
# the bar (4 of its 400 pixels), not yet in its full colour.
printf 'game 5 Down 100\npass 250 Control\ngame 60 F12 3\n' >"$work/bar20.keys"
shots=()
for pass in $(seq 255 300); do shots+=(--shot-pass "$pass" "$work/bar20-$pass.bmp"); done
run bar20 "$work/bar20.keys" 20 "${shots[@]}"
first=
for pass in $(seq 255 300); do
  [ -f "$work/bar20-$pass.bmp" ] || continue
  read -r r g b full orange < <(page "$work/bar20-$pass.bmp")
  # The first picture with the level's teal coming through the fade.
  if [ "$g" = 128 ] && [ "$b" = 128 ] && [ "$r" -lt 128 ]; then
    first=$pass
    [ "$full" = 0 ] && [ "$orange" -le 4 ] || fail "bar20: the loading page's first bar is not at its start ($full, $orange pixels)"
    break
  fi
done
[ -n "$first" ] || fail "bar20: no picture of SubLevel1_2's loading page"
# At 500 ms a pass the bar moves 10 % a pass: one picture shows exactly half,
# the bar's colour to x 319 and not beyond.
printf 'game 5 Down 60\npass 45 Control\ngame 40 F12 3\n' >"$work/bar500.keys"
shots=()
for pass in $(seq 46 70); do shots+=(--shot-pass "$pass" "$work/bar500-$pass.bmp"); done
run bar500 "$work/bar500.keys" 500 "${shots[@]}"
half=
for pass in $(seq 46 70); do
  [ -f "$work/bar500-$pass.bmp" ] || continue
  read -r r g b full orange < <(page "$work/bar500-$pass.bmp")
  [ "$r $g $b" = "0 128 128" ] && [ "$full" = 200 ] && [ "$orange" = 200 ] && { half=$pass; break; }
done
[ -n "$half" ] || fail "bar500: no picture of the loading page with the bar at 50 %"
grep -q '^Frame [0-9]* of play: in sub-level SubLevel1_2 at clock speed 0.50$' "$work/bar500.log" ||
  fail "bar500: no play in SubLevel1_2 after the loading page"

if [ "$failures" != 0 ]; then
  for name in first bar20 bar500; do
    echo "----- $name -----"
    [ -e "$work/$name.log" ] && tail -30 "$work/$name.log"
  done
  exit 1
fi
echo "the path yard: the zombie came $near near the hero by the way points, P drew them ($paths pixels);" \
  "the loading bar at its start (pass $first at 20 ms) and at 50 (pass $half at 500 ms)"
